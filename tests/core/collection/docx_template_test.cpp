/*
 * Tests `DocxTemplate::fill` and `DocxTemplate::text` on the fixture letter. `fill` reads a .docx
 * from a path, replaces placeholders in the body and the header, and returns the new bytes, a
 * replacement count and a problem text. A local helper reads single entries back out of the filled
 * archive with libzip, so the tests can check the run markup directly.
 */
#include "core/collection/docx_template.h"
#include "letter_fixture.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {
// Returns the bytes of one archive entry, or empty if the bytes are not a zip or have no such
// entry.
QByteArray part(const QByteArray& docx, const char* name)
{
    // libzip opens archives by path here, so the bytes are first written to a temporary file that
    // is deleted when `dir` goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.docx"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(docx);
    f.close();
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!za)
        return {};
    zip_stat_t st;
    QByteArray bytes;
    if (zip_stat(za, name, 0, &st) == 0) {
        zip_file_t* file = zip_fopen(za, name, 0);
        bytes.resize(qsizetype(st.size));
        zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
    }
    // Discarding closes the read-only archive without writing anything back.
    zip_discard(za);
    return bytes;
}
}

// Placeholders split over runs, in any letter case, in the body and the
// header are all replaced; the value keeps the formatting of the run the
// placeholder begins in, the other runs keep theirs; values are text, so
// "&", "<" and quotes come back as typed; unknown placeholders stay.
TEST(DocxTemplateTest, FillsSplitPlaceholdersKeepingFormatting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.docx"));
    ASSERT_TRUE(makeLetterTemplate(path));
    // "<<Gender>>" is given with a capital G while the body has "<<gender>>", so this entry also
    // proves case-insensitive matching.
    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("<<Data>>"), QStringLiteral("14.12.2026")},
        {QStringLiteral("<<MrsGender>>"), QStringLiteral("Szanowna Pani")},
        {QStringLiteral("<<Gender>>"), QStringLiteral("Panią")},
        {QStringLiteral("<<Saldo>>"), QStringLiteral("1250,5")},
        {QStringLiteral("<<SaldoSlownie>>"), QStringLiteral("dwa złote")},
        {QStringLiteral("<<ImieNazwisko>>"), QStringLiteral("Ala & \"Ola\" <Kot>")},
        {QStringLiteral("<<Adres>>"), QStringLiteral("ul. O'Hary 1")},
        {QStringLiteral("<<NumerAlbumu>>"), QStringLiteral("4471")},
    };
    const DocxTemplate::Filled filled = DocxTemplate::fill(path, values);
    ASSERT_EQ(filled.problem, QString());
    // Eight replacements: seven placeholders in the body and one in the header; the unknown
    // "<<Inne>>" is not counted.
    EXPECT_EQ(filled.replaced, 8);
    // `text` joins paragraphs with line breaks and puts the header text after the body.
    EXPECT_EQ(DocxTemplate::text(filled.docx), QStringLiteral("Kraków, 14.12.2026\nSzanowna Pani,\n"
                                                              "wzywamy Panią do zapłaty 1250,5 zł (słownie: dwa złote)\n"
                                                              "Student: Ala & \"Ola\" <Kot>, ul. O'Hary 1. Nieznane: <<Inne>>\n"
                                                              "Album 4471"));
    const QByteArray body = part(filled.docx, "word/document.xml");
    // The amount is in the bold run; the run after it keeps only " zł".
    EXPECT_TRUE(body.contains("<w:b/></w:rPr><w:t xml:space=\"preserve\">1250,5</w:t>")) << body.constData();
    EXPECT_TRUE(body.contains("<w:i/></w:rPr><w:t xml:space=\"preserve\"> (słownie: dwa złote)</w:t>")) << body.constData();
    // Either XML escaping of quotes and ">" is accepted, as long as "&" and "<" are escaped.
    EXPECT_TRUE(body.contains("Ala &amp; \"Ola\" &lt;Kot>") || body.contains("Ala &amp; &quot;Ola&quot; &lt;Kot&gt;")) << body.constData();
    EXPECT_FALSE(part(filled.docx, "[Content_Types].xml").isEmpty());
}

TEST(DocxTemplateTest, RefusesTemplatesItCannotFill)
{
    QTemporaryDir dir;
    const QString notZip = dir.filePath(QStringLiteral("nie.docx"));
    QFile f(notZip);
    f.open(QIODevice::WriteOnly);
    f.write("to nie jest archiwum");
    f.close();
    const QString noDocument = dir.filePath(QStringLiteral("pusty.docx"));
    // An empty body with `withDocument` false builds an archive that has no word/document.xml.
    ASSERT_TRUE(makeLetterTemplate(noDocument, {}, false));
    const QString broken = dir.filePath(QStringLiteral("zly.docx"));
    // Unclosed elements make the XML parse fail, and the problem names the part and the line.
    ASSERT_TRUE(makeLetterTemplate(broken, "<w:document xmlns:w=\"x\"><w:body><w:p>"));

    const struct {
        QString file;
        const char* message;
    } cases[] = {
        {dir.filePath(QStringLiteral("brak.docx")), "Nie znaleziono dokumentu MS Word do wydruku."},
        {notZip, "nie jest dokumentem MS Word (.docx)"},
        {noDocument, "brak word/document.xml"},
        {broken, "jest uszkodzony (word/document.xml, wiersz"},
    };
    // Every refusal comes with an empty `docx`, so callers cannot write out a half-filled
    // document.
    for (const auto& c : cases) {
        const DocxTemplate::Filled filled = DocxTemplate::fill(c.file, {{QStringLiteral("<<Data>>"), QStringLiteral("x")}});
        EXPECT_TRUE(filled.problem.contains(QString::fromUtf8(c.message))) << filled.problem.toStdString();
        EXPECT_TRUE(filled.docx.isEmpty());
    }
}
