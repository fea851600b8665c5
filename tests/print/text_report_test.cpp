#include "core/reports/summary_reports.h"
#include "print/report_texts.h"
#include "print/text_report.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {
// The text a reader shows from rich text: \uN letters (their fallback byte
// skipped), \'xx bytes of Windows-1250, paragraphs and cells as line ends;
// pictures, font tables and document information are no text.
QString rtfToText(const QByteArray& rtf)
{
    // Only the Windows-1250 bytes of Polish letters are mapped; any other \'xx byte reads as a
    // question mark.
    static const QHash<int, QChar> cp1250 = {{0xB9, u'ą'}, {0xE6, u'ć'}, {0xEA, u'ę'}, {0xB3, u'ł'}, {0xF1, u'ń'}, {0xF3, u'ó'},
                                             {0x9C, u'ś'}, {0x9F, u'ź'}, {0xBF, u'ż'}, {0xA5, u'Ą'}, {0xA3, u'Ł'}, {0xAF, u'Ż'}};
    QString out;
    int skip = 0;
    // The first level stands for text outside any group; each { copies the current flag, so a
    // hidden group hides everything inside it, and } drops it.
    QList<bool> hidden{false};
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            hidden.append(hidden.last());
        } else if (c == '}') {
            hidden.removeLast();
        } else if (c == '\\') {
            const char n = rtf.value(i + 1);
            // Escaped braces and backslashes are literal text, not groups or control words.
            if (n == '\\' || n == '{' || n == '}') {
                if (!hidden.last())
                    out += QLatin1Char(n);
                ++i;
            } else if (n == '\'') {
                const int byte = rtf.mid(i + 2, 2).toInt(nullptr, 16);
                if (!hidden.last() && skip-- <= 0)
                    out += cp1250.value(byte, QLatin1Char('?'));
                // Moves past the quote and both hex digits; the loop's own step adds the fourth.
                i += 3;
            } else {
                // A control word is letters, then an optional signed number, then an optional
                // single space that belongs to it; i ends on the last byte consumed.
                qsizetype j = i + 1;
                while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                    ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                while (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k]))))
                    ++k;
                const QByteArray number = rtf.mid(j, k - j);
                if (k < rtf.size() && rtf[k] == ' ')
                    ++k;
                i = k - 1;
                // These destinations hide the rest of their group, so font names, document
                // information and picture hex never reach the text.
                if (word == "fonttbl" || word == "info" || word == "pict")
                    hidden.last() = true;
                else if (hidden.last())
                    continue;
                else if (word == "u") {
                    out += QChar(char16_t(number.toInt()));
                    skip = 1;
                } else if (word == "par" || word == "row" || word == "line") {
                    out += QLatin1Char('\n');
                } else if (word == "cell") {
                    // Each cell ends with |, so a two-cell row reads LP|Imię| before the row's
                    // line end.
                    out += QLatin1Char('|');
                }
            }
        } else if (c != '\n' && c != '\r' && !hidden.last()) {
            if (skip > 0) {
                --skip;
                continue;
            }
            out += QLatin1Char(c);
        }
    }
    return out;
}

// Reads one archive member as UTF-8 in 4 KiB pieces until zip_fread returns zero or an error; an
// archive that will not open gives an empty string, and so does a member that will not.
QString member(const QString& file, const char* name)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray data;
    if (zip_file_t* f = zip_fopen(archive, name, 0)) {
        char buffer[4096];
        zip_int64_t n = 0;
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            data.append(buffer, int(n));
        zip_fclose(f);
    }
    zip_close(archive);
    return QString::fromUtf8(data);
}

// Money from a literal such as "250.50", taken straight from the parse result.
Money zl(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}
}

TEST(TextReport, RichTextKeepsStructureAndPolishLetters)
{
    TextReport report;
    report.frameHeader({}, QStringLiteral("Raport finansowy - studia podyplomowe"));
    report.lines({QStringLiteral("Żółć {gęślą} jaźń \\ 100,00 zł")});
    TextTable table;
    table.headers = {QStringLiteral("LP"), QStringLiteral("Imię")};
    table.rows = {{QStringLiteral("1"), QStringLiteral("Łucja")}};
    table.footer = {QStringLiteral("Suma: 1")};
    report.table(table);
    ChartData chart;
    chart.categories = {QStringLiteral("Sty")};
    chart.series = {{QStringLiteral("zł"), {zl("10")}}};
    report.chart(chart);
    report.signing(QStringLiteral("Ewa Kąkol"), QDate(2026, 12, 14));

    const QByteArray rtf = toRtf(report);
    // The header must declare ANSI with code page 1250, so \'xx bytes are read as Windows-1250.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1250"));
    // Escaped braces are taken off both counts, so only real group braces are compared.
    EXPECT_EQ(rtf.count('{') - rtf.count("\\{"), rtf.count('}') - rtf.count("\\}")) << "groups are balanced";
    EXPECT_TRUE(rtf.contains("\\u379 \\'af")) << "Ż as \\uN with its Windows-1250 byte";
    EXPECT_TRUE(rtf.contains("\\pngblip")) << "the chart is a picture";
    for (uchar c : rtf)
        ASSERT_LT(c, 0x80) << "rich text is seven-bit";

    const QString text = rtfToText(rtf);
    // The header, title and line must read back in order, with escaped characters restored.
    EXPECT_TRUE(text.contains(QStringLiteral("\n\nRaport finansowy - studia podyplomowe\nŻółć {gęślą} jaźń \\ 100,00 zł\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("LP|Imię|\n1|Łucja|\nSuma: 1\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Ewa Kąkol, 14 grudnia 2026\n"))) << text.toStdString();
}

TEST(TextReport, FilesAreNamedFreelyAndWrittenWhole)
{
    QTemporaryDir dir;
    QFile taken(dir.filePath(QStringLiteral("raport1.rtf")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // raport1.rtf can be deleted, so it is reused.
    EXPECT_EQ(freeRtfName(dir.path()), dir.filePath(QStringLiteral("raport1.rtf")));

    TextReport report;
    report.lines({QStringLiteral("Suma: 0,00 zł")});
    const QString blocked = dir.filePath(QStringLiteral("plik"));
    // A plain file named plik stands where a folder is needed, so saving under it must return an
    // error message.
    QFile(blocked).open(QIODevice::WriteOnly);
    EXPECT_FALSE(saveRtf(report, blocked + QStringLiteral("/r.rtf")).isEmpty());
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    // An empty message means the PDF was written; its bytes must start with the PDF signature.
    ASSERT_EQ(saveTextReportPdf(report, pdf), QString());
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
}

TEST(ChartPainter, AxisStepsAreRound)
{
    struct Case {
        double span;
        double step;
    };
    // span/5 gives 20, 1.4, 246.8, 0.06 and 200000; the expected steps are the round values 20, 2,
    // 250, 0.1 and 200000.
    for (const Case& c : {Case{100, 20}, Case{7, 2}, Case{1234, 250}, Case{0.3, 0.1}, Case{1e6, 200000}})
        EXPECT_DOUBLE_EQ(niceStep(c.span, 5), c.step) << c.span;
}

TEST(ChartPainter, StackedBarsAreDrawnInTheirColours)
{
    ChartData chart;
    chart.kind = ChartData::Kind::StackedBars;
    chart.categories = {QStringLiteral("Sty"), QStringLiteral("Lut")};
    chart.series = {{QStringLiteral("Gotówka"), {zl("100"), zl("50")}}, {QStringLiteral("Przelew"), {zl("300"), Money()}}};
    const QImage image = chartImage(chart, 120, 60, 100);
    int first = 0, second = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Counts only pixels exactly equal to each series colour.
            first += p == chartColor(0).rgb();
            second += p == chartColor(1).rgb();
        }
    EXPECT_GT(first, 0);
    // Transfers total 300 against 150 in cash over both months, so the second colour must cover
    // more pixels.
    EXPECT_GT(second, first) << "January's transfers stand three times its cash";
    // Saves the picture only when the screenshots variable names a folder.
    if (const QByteArray dir = qgetenv("SOLVARENTA_SCREENSHOTS"); !dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/chart-stacked.png"));
}

TEST(ReportWorkbooks, FooterAndChartPointAtTheData)
{
    QTemporaryDir dir;
    SummaryReports::BranchResult branches;
    branches.rows = {{QStringLiteral("Kraków"), 1, zl("250.50")}, {QStringLiteral("Warszawa"), 2, zl("1000")}};
    branches.total = zl("1250.50");
    const QString path = dir.filePath(QStringLiteral("filie.xlsx"));
    // An empty message means the workbook was written.
    ASSERT_EQ(WorkbookExport::write(path, SummaryReports::branchesSheet(branches)), QString());

    const QString sheet = member(path, "xl/worksheets/sheet1.xml");
    // Money is stored as a plain number, so 250.50 appears as 250.5.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>250.5</v>"))) << sheet.toStdString();
    // The footer sits after one empty row: data in rows 2-3, "Kwota:" in row 5.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A5\""))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1250.5</v>")));
    const QString chart = member(path, "xl/charts/chart1.xml");
    // The chart series must point at the amounts in column B and the names in column A, rows 2 to
    // 3, on the sheet named Zestawienie 2.
    EXPECT_TRUE(chart.contains(QStringLiteral("'Zestawienie 2'!$B$2:$B$3"))) << chart.toStdString();
    EXPECT_TRUE(chart.contains(QStringLiteral("'Zestawienie 2'!$A$2:$A$3")));
    // styles.xml must hold a number format with the złoty sign.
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
    // Seven amounts under one key, the first and last set; the footer must have seven lines, the
    // last showing 122 as 122,00 zł.
    result.totals[1045] = {zl("-150"), {}, {}, {}, {}, {}, zl("122")};
    const QStringList footer = SummaryReports::summaryFooter(result);
    ASSERT_EQ(footer.size(), 7);
    EXPECT_EQ(footer.last(), QStringLiteral("Podstumowanie: Obciążenia niezap. br.: 122,00 zł"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.xlsx"));
    ASSERT_EQ(WorkbookExport::write(path, SummaryReports::summarySheet(result)), QString());
    // The footer text may sit in the shared string table or inline in the sheet, so both are
    // searched.
    const QString strings = member(path, "xl/sharedStrings.xml") + member(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(strings.contains(QStringLiteral("Podstumowanie: Obciążenia niezap. ł.: ")));
    EXPECT_TRUE(strings.contains(QStringLiteral("<v>-150</v>")));
}
