/*
 * Checks the banded report engine through the text pdftotext pulls from its PDF. A test report
 * checks page breaks, repeated and first-page-only headings, group and summary sums taken from a
 * ReportState, and the page count in the footer. Wrapped text must make a band taller, and the
 * statement report must number its pages and keep entries whole.
 */
#include "print/report.h"
#include "print/report_fonts.h"
#include "print/report_output.h"
#include "print/statement_report.h"
#include "core/statements/statement_line.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Writes the PDF to a file in a temporary folder, removed on return, and waits at most 30 seconds
// for pdftotext's output.
QString pdfText(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QProcess p;
    // -layout keeps the page layout; the trailing - sends the text to standard output instead of a
    // file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A band with one line of 9-point text in a 180 by 4 millimetre box; heightMm is passed through to
// ReportBand.
ReportBand textBand(const QString& text, qreal heightMm = 0)
{
    ReportBand band(heightMm);
    band.text(QRectF(0, 0, 180, 4), text, reportFont(9));
    return band;
}
}

// Pages break between bands; headings repeat (the first-page-only one does
// not), groups close with their sums, the page footer knows the page count
// and the summary sees the running total.
TEST(ReportPages, BreaksPagesAndCarriesTotals)
{
    Report report;
    report.setPageHeader(textBand(QStringLiteral("Nagłówek strony")));
    // false marks this heading for the first page only, so it is counted once below.
    report.addHeading(textBand(QStringLiteral("Tytuł zestawienia")), false);
    report.addHeading(textBand(QStringLiteral("Kolumny")));
    for (int i = 1; i <= 120; ++i) {
        ReportBand line = textBand(QStringLiteral("Pozycja %1").arg(i), 6);
        line.amount = Money::fromWhole(i);
        line.group = i <= 50 ? QStringLiteral("A") : QStringLiteral("B");
        report.addDetail(line);
    }
    report.setGroupFooter([](const ReportState& s) {
        return textBand(QStringLiteral("Suma grupy %1: %2").arg(s.group, s.groupTotal.toDecimalString(2)));
    });
    ReportBand summary;
    // dynamicText takes a function of the ReportState instead of fixed text, so the summary can
    // show the running total of all 120 amounts, 120·121/2 = 7260.
    summary.dynamicText(QRectF(0, 0, 180, 4), [](const ReportState& s) { return QStringLiteral("Razem: ") + s.runningTotal.toDecimalString(2); },
                        reportFont(9));
    report.addSummary(summary);
    ReportBand footer(5);
    footer.dynamicText(QRectF(0, 0, 180, 4), [](const ReportState& s) { return QStringLiteral("Strona %1 z %2").arg(s.page).arg(s.pageCount); },
                       reportFont(8));
    report.setPageFooter(footer);

    const QString text = pdfText(reportPdfBytes(report));
    // The page header appears once per page, so its count is the number of pages.
    const int pages = int(text.count(QStringLiteral("Nagłówek strony")));
    ASSERT_GE(pages, 3) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Kolumny")), pages);
    EXPECT_EQ(text.count(QStringLiteral("Tytuł zestawienia")), 1);
    // A footer reading "Strona N z N" shows the last page knows the final count.
    EXPECT_TRUE(text.contains(QStringLiteral("Strona %1 z %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Strona 1 z %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Pozycja 120")));
    EXPECT_TRUE(text.contains(QStringLiteral("Suma grupy A: 1275.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Suma grupy B: 5985.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Razem: 7260.00")));
    // Every page ends with its footer below its last line.
    EXPECT_LT(text.indexOf(QStringLiteral("Pozycja 1 ")), text.indexOf(QStringLiteral("Strona 1 z")));
}

TEST(ReportPages, WrappedTextPushesTheNextLineDown)
{
    ReportBand band;
    // Only the name wraps, in a 30 mm wide box; textBelow places the street under whatever height
    // the name takes.
    band.text(QRectF(0, 0, 30, 4), QStringLiteral("Przedsiębiorstwo Handlowo Usługowe Żółw i Wspólnicy"), reportFont(9)).wrap = true;
    band.textBelow(QStringLiteral("ul. Długa 1"), reportFont(9));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    // Three lines of the name and one of the street, not one line over another.
    EXPECT_GT(bandHeightMm(band, writer), 4 * 3.2);
    EXPECT_LT(bandHeightMm(band, writer), 6 * 4.5);
    EXPECT_TRUE(fontHasPolishGlyphs(reportFont(9)));
}

// A long statement report: every page carries "Strona N z M", and an entry
// (its line, the sender under an unassigned line, the unposted mark) is
// never split over two pages.
TEST(ReportPages, StatementReportNumbersPagesAndKeepsEntriesWhole)
{
    QList<TADane> lines;
    QSet<int> unposted;
    for (int i = 1; i <= 120; ++i) {
        TADane l;
        // The Z…x and N…x markers tag each entry and its sender line for the regexes below; the
        // purpose repeats one to four times, so entries differ in height.
        l.zaco = QStringLiteral("Z%1x").arg(i) + QStringLiteral(" Czesne za semestr zimowy").repeated(i % 4 + 1);
        l.wiersz1 = QStringLiteral("N%1x Jan Kowalski ul. Polna 3 Kraków").arg(i);
        l.wiersz2 = QStringLiteral("Tytuł przelewu za studia podyplomowe");
        l.kwota = Money::fromWhole(100 + i);
        l.Data = QStringLiteral("2026-10-05");
        // Every third entry is unposted and must carry the unposted mark.
        l.wprowadzona = i % 3 != 0;
        if (!l.wprowadzona)
            unposted.insert(i);
        lines << l;
    }
    const QString text = pdfText(reportPdfBytes(statementReport(lines, QDate(2026, 10, 5), true)));
    QStringList pages = text.split(QLatin1Char('\f'));
    // A form feed after the last page leaves an empty piece, dropped so it is not counted as a
    // page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_GE(pages.size(), 3) << text.toStdString();

    const QRegularExpression entry(QStringLiteral("\\bZ(\\d+)x\\b")), sender(QStringLiteral("\\bN(\\d+)x\\b"));
    const auto numbers = [](const QString& page, const QRegularExpression& re) {
        QSet<int> found;
        for (auto it = re.globalMatch(page); it.hasNext();)
            found.insert(it.next().captured(1).toInt());
        return found;
    };
    int seen = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QString& page = pages[p];
        EXPECT_TRUE(page.contains(QStringLiteral("Strona %1 z %2").arg(p + 1).arg(pages.size()))) << "page " << p + 1;
        const QSet<int> entries = numbers(page, entry);
        // Z and N numbers must match page by page, so no entry loses its sender line to the next
        // page.
        EXPECT_EQ(numbers(page, sender), entries) << "page " << p + 1;
        // The count of unposted marks on a page must equal the unposted entries on it.
        EXPECT_EQ(int(page.count(QStringLiteral("NIE WPROWADZONO DO BAZY"))), int((entries & unposted).size())) << "page " << p + 1;
        seen += int(entries.size());
    }
    // Per-page counts reach exactly 120 only if no entry is missing or printed on two pages.
    EXPECT_EQ(seen, 120);
}
