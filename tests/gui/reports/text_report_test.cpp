/*
 * Checks the rich text writer, the report file helpers and the chart painter. rtfToText reads rich
 * text back into plain text, so a test can compare the report's wording, Polish letters and table
 * layout, not raw escapes. The other tests check how a free file name is chosen, that a failed
 * save reports an error and a PDF is written whole, that axis steps come out round, and that
 * stacked bars are drawn in their series colours.
 */
#include "print/chart_painter.h"
#include "print/text_report.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cctype>
#include <gtest/gtest.h>

namespace {
// The text a reader shows from rich text: \uN letters (their fallback byte
// skipped), \'xx bytes of Windows-1250, paragraphs and cells as line ends;
// pictures, font tables and document information are no text.
QString rtfToText(const QByteArray& rtf)
{
    // Maps only the Windows-1250 bytes of the Polish letters these tests use; any other byte comes
    // out as '?'.
    static const QHash<int, QChar> cp1250 = {{0xB9, u'ą'}, {0xE6, u'ć'}, {0xEA, u'ę'}, {0xB3, u'ł'}, {0xF1, u'ń'}, {0xF3, u'ó'},
                                             {0x9C, u'ś'}, {0x9F, u'ź'}, {0xBF, u'ż'}, {0xA5, u'Ą'}, {0xA3, u'Ł'}, {0xAF, u'Ż'}};
    QString out;
    int skip = 0;
    // A stack with one entry for each open group; a new group inherits whether its parent is
    // hidden, and a closing brace restores the outer state.
    QList<bool> hidden{false};
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            hidden.append(hidden.last());
        } else if (c == '}') {
            hidden.removeLast();
        } else if (c == '\\') {
            const char n = i + 1 < rtf.size() ? rtf[i + 1] : char(0);
            // An escaped backslash or brace is a literal character, not a group or a control word.
            if (n == '\\' || n == '{' || n == '}') {
                if (!hidden.last())
                    out += QLatin1Char(n);
                ++i;
            } else if (n == '\'') {
                const int byte = rtf.mid(i + 2, 2).toInt(nullptr, 16);
                if (!hidden.last() && skip-- <= 0)
                    out += cp1250.value(byte, QLatin1Char('?'));
                // Steps over the quote and both digits; the loop's ++i then moves past the
                // backslash's last character.
                i += 3;
            } else {
                // A control word is its letters, then an optional signed number, then at most one
                // space that belongs to the word.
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
                // k is the first character after the word, so the loop's ++i lands on it.
                i = k - 1;
                // These words hide the group they open and every group nested inside it, until its
                // closing brace is popped.
                if (word == "fonttbl" || word == "info" || word == "pict")
                    hidden.last() = true;
                else if (hidden.last())
                    continue;
                else if (word == "u") {
                    // The number is the letter's UTF-16 code, and the writer always follows it
                    // with one fallback byte, which skip then drops.
                    out += QChar(char16_t(number.toInt()));
                    skip = 1;
                } else if (word == "par" || word == "row" || word == "line") {
                    out += QLatin1Char('\n');
                } else if (word == "cell") {
                    // Every cell ends in '|', so a two-column row reads "LP|Imię|" before the \row
                    // line end.
                    out += QLatin1Char('|');
                }
            }
        } else if (c != '\n' && c != '\r' && !hidden.last()) {
            // The fallback can also be a plain character rather than a \' escape, so it is dropped
            // here too.
            if (skip > 0) {
                --skip;
                continue;
            }
            out += QLatin1Char(c);
        }
    }
    return out;
}

Money zl(const char* text)
{
    // Dereferences the parse result, so every amount given here must parse.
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
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1250"));
    // Literal braces are escaped, so those are subtracted before opening and closing groups are
    // matched.
    EXPECT_EQ(rtf.count('{') - rtf.count("\\{"), rtf.count('}') - rtf.count("\\}")) << "groups are balanced";
    EXPECT_TRUE(rtf.contains("\\u379 \\'af")) << "Ż as \\uN with its Windows-1250 byte";
    EXPECT_TRUE(rtf.contains("\\pngblip")) << "the chart is a picture";
    // Every non-ASCII letter must be written as an escape, so every byte stays below 0x80.
    for (uchar c : rtf)
        ASSERT_LT(c, 0x80) << "rich text is seven-bit";

    const QString text = rtfToText(rtf);
    // Braces and a backslash in the text survive the escaping and come back as typed, together
    // with the Polish letters.
    EXPECT_TRUE(text.contains(QStringLiteral("\n\nRaport finansowy - studia podyplomowe\nŻółć {gęślą} jaźń \\ 100,00 zł\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("LP|Imię|\n1|Łucja|\nSuma: 1\n"))) << text.toStdString();
    // The signing line ends the text, with the date written as a day and a Polish month name.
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
    // A plain file named "plik" stands where a folder is needed, so writing plik/r.rtf has to fail
    // and return a non-empty error.
    QFile(blocked).open(QIODevice::WriteOnly);
    EXPECT_FALSE(saveRtf(report, blocked + QStringLiteral("/r.rtf")).isEmpty());
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    // An empty string means the PDF was written, and its first bytes are then checked for the PDF
    // header.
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
    // Each case pairs a span with the step expected for about five ticks, for example 1234 gives
    // 250 and 0.3 gives 0.1.
    for (const Case& c : {Case{100, 20}, Case{7, 2}, Case{1234, 250}, Case{0.3, 0.1}, Case{1e6, 200000}})
        EXPECT_DOUBLE_EQ(niceStep(c.span, 5), c.step) << c.span;
}

TEST(ChartPainter, StackedBarsAreDrawnInTheirColours)
{
    ChartData chart;
    chart.kind = ChartData::Kind::StackedBars;
    chart.categories = {QStringLiteral("Sty"), QStringLiteral("Lut")};
    // January has 100 zł cash and 300 zł transfers; February has 50 zł cash and no transfers.
    chart.series = {{QStringLiteral("Gotówka"), {zl("100"), zl("50")}}, {QStringLiteral("Przelew"), {zl("300"), Money()}}};
    const QImage image = chartImage(chart, 120, 60, 100);
    int first = 0, second = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Counts pixels in the exact colours of series 0 (cash) and series 1 (transfers).
            first += p == chartColor(0).rgb();
            second += p == chartColor(1).rgb();
        }
    EXPECT_GT(first, 0);
    // 300 zł of transfers cover more bars than the 150 zł of cash across both months.
    EXPECT_GT(second, first) << "January's transfers stand three times its cash";
    // The image is saved only when the screenshot folder variable is set.
    if (const QByteArray dir = qgetenv("SOLVARENTA_SCREENSHOTS"); !dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/chart-stacked.png"));
}

