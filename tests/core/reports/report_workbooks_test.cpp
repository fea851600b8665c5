/*
 * Builds workbooks from report results with WorkbookExport::write, then reads single members back
 * out of the written .xlsx archive to check the XML inside. The first test checks that numeric
 * cells, the footer row and the chart's data ranges land on the rows the data fills. The second
 * checks that the summary footer carries one line per total and that the written sheet carries
 * those figures too.
 */
#include "core/export/workbook_export.h"
#include "support/zip_maker.h"
#include "core/reports/summary_reports.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Reads one archive member as UTF-8 text, so QString::contains can match Polish characters in the
// XML.
QString member(const QString& file, const char* name)
{
    return QString::fromUtf8(zipMember(file, name));
}

// Dereferences the result of Money::parse without a check, so only literals that parse may be
// passed.
Money zl(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}
}
TEST(ReportWorkbooks, FooterAndChartPointAtTheData)
{
    QTemporaryDir dir;
    SummaryReports::BranchResult branches;
    branches.rows = {{QStringLiteral("Kraków"), 1, zl("250.50")}, {QStringLiteral("Warszawa"), 2, zl("1000")}};
    branches.total = zl("1250.50");
    const QString path = dir.filePath(QStringLiteral("filie.xlsx"));
    // An empty QString from write means success; ASSERT stops the test before it reads a file that
    // may not exist.
    ASSERT_EQ(WorkbookExport::write(path, SummaryReports::branchesSheet(branches)), QString());

    const QString sheet = member(path, "xl/worksheets/sheet1.xml");
    // The stored cell value drops the trailing zero: 250.50 is written as 250.5.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>250.5</v>"))) << sheet.toStdString();
    // The footer sits after one empty row: data in rows 2-3, "Kwota:" in row 5.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A5\""))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1250.5</v>")));
    const QString chart = member(path, "xl/charts/chart1.xml");
    // The two data rows sit in rows 2 and 3 under the header, so the chart's values span B2:B3 and
    // its categories span A2:A3.
    EXPECT_TRUE(chart.contains(QStringLiteral("'Zestawienie 2'!$B$2:$B$3"))) << chart.toStdString();
    EXPECT_TRUE(chart.contains(QStringLiteral("'Zestawienie 2'!$A$2:$A$3")));
    EXPECT_TRUE(member(path, "xl/styles.xml").contains(QStringLiteral("zł")));
}

TEST(ReportWorkbooks, SummaryFooterHasEveryTotal)
{
    SummaryReports::SummaryResult result;
    SummaryReports::SummaryRow row;
    row.iin = QStringLiteral("Ala Nowak");
    row.saldo = zl("-150");
    row.ob_n_br = zl("122");
    result.rows = {row};
    // Totals are keyed by 1045, the code the fixtures store as lcid; only the first and last of
    // the seven slots get figures here.
    result.totals[1045] = {zl("-150"), {}, {}, {}, {}, {}, zl("122")};
    const QStringList footer = SummaryReports::summaryFooter(result);
    // One footer line per slot, so seven lines; the last one shows the 122 charge total with a
    // decimal comma and the currency sign.
    ASSERT_EQ(footer.size(), 7);
    EXPECT_EQ(footer.last(), QStringLiteral("Podstumowanie: Obciążenia niezap. br.: 122,00 zł"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.xlsx"));
    ASSERT_EQ(WorkbookExport::write(path, SummaryReports::summarySheet(result)), QString());
    const QString strings = member(path, "xl/sharedStrings.xml") + member(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(strings.contains(QStringLiteral("Podstumowanie: Obciążenia niezap. ł.: ")));
    EXPECT_TRUE(strings.contains(QStringLiteral("<v>-150</v>")));
}
