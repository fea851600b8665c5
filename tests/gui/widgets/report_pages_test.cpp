#include "print/report.h"
#include "print/report_fonts.h"
#include "print/report_output.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString pdfText(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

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
    summary.dynamicText(QRectF(0, 0, 180, 4), [](const ReportState& s) { return QStringLiteral("Razem: ") + s.runningTotal.toDecimalString(2); },
                        reportFont(9));
    report.addSummary(summary);
    ReportBand footer(5);
    footer.dynamicText(QRectF(0, 0, 180, 4), [](const ReportState& s) { return QStringLiteral("Strona %1 z %2").arg(s.page).arg(s.pageCount); },
                       reportFont(8));
    report.setPageFooter(footer);

    const QString text = pdfText(reportPdfBytes(report));
    const int pages = int(text.count(QStringLiteral("Nagłówek strony")));
    ASSERT_GE(pages, 3) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Kolumny")), pages);
    EXPECT_EQ(text.count(QStringLiteral("Tytuł zestawienia")), 1);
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
