/*
 * Checks how WorkbookExport normalises a target file name, that amounts and dates become typed
 * cells with złoty and dd.mm.yyyy formats, and that a failed write leaves no file behind. Cell
 * contents are read back by unzipping single members of the produced .xlsx archive.
 */
#include "core/export/workbook_export.h"
#include "support/zip_maker.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// One member of the workbook's zip archive as text.
QString member(const QString& file, const char* name)
{
    return QString::fromUtf8(zipMember(file, name));
}
}

TEST(WorkbookExport, FileNameIsLowerCasedWithItsExtension)
{
    // Only the file name is lower-cased while the folder keeps its case; the .xlsx extension is
    // appended when missing and isn't doubled when already present in upper case.
    EXPECT_EQ(WorkbookExport::normaliseFileName(QStringLiteral("/tmp/Dane/Podgląd")), QStringLiteral("/tmp/Dane/podgląd.xlsx"));
    EXPECT_EQ(WorkbookExport::normaliseFileName(QStringLiteral("Lista.XLSX")), QStringLiteral("lista.xlsx"));
}

TEST(WorkbookExport, CellsKeepTheirTypes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("podglad.xlsx"));
    WorkbookExport::Sheet sheet;
    sheet.columns = {{QStringLiteral("Nazwisko")}, {QStringLiteral("Saldo")}, {QStringLiteral("Termin")}};
    // The second row holds an empty Money and an invalid QDate, which the write must still accept.
    sheet.rows = {{QStringLiteral("Łukasiewicz"), *Money::parse(QStringLiteral("-1234.56")), QDate(2025, 1, 31)},
                  {QStringLiteral("Żak"), Money(), QDate()}};
    ASSERT_EQ(WorkbookExport::write(path, sheet), QString());

    const QString xml = member(path, "xl/worksheets/sheet1.xml");
    const QString strings = member(path, "xl/sharedStrings.xml") + xml; // inline strings under constant memory
    EXPECT_TRUE(strings.contains(QStringLiteral("Łukasiewicz")));
    // The amount is a number, the date a serial day number (31.01.2025 = 45688).
    EXPECT_TRUE(xml.contains(QStringLiteral("<v>-1234.56</v>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<v>45688</v>"))) << xml.toStdString();
    const QString styles = member(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains(QStringLiteral("zł"))) << styles.toStdString();
    EXPECT_TRUE(styles.contains(QStringLiteral("dd.mm.yyyy")));
}

TEST(WorkbookExport, AFailedWriteLeavesNoFile)
{
    QTemporaryDir dir;
    const QString blocked = dir.filePath(QStringLiteral("plik"));
    // Creates an empty regular file named plik, so the target path below runs through a file where
    // a folder would have to be.
    QFile(blocked).open(QIODevice::WriteOnly);
    // A folder that is a file: nothing can be written under it.
    const QString path = blocked + QStringLiteral("/lista.xlsx");
    EXPECT_FALSE(WorkbookExport::write(path, {}).isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}
