/*
 * Builds the tranche printouts as banded Report objects for the banded layer. Each report gets its
 * title and heading bands that repeat the tranche's name; the two tables also get a framed title
 * and a bold row of column headers. Then comes one detail band per line or per person, and, for
 * the tables, a summary band with the sum. All helpers take the content width from the report, so
 * bands and columns line up.
 */
#include "print/tranche_reports.h"

#include "core/data/currency.h"
#include "print/report_fonts.h"

namespace {
// The title framed (the banded layer draws no filled boxes), the tranche's name under it.
void heading(Report& report, const QString& title, const QString& trancheName)
{
    report.setTitle(title);
    const qreal width = report.contentWidthMm();
    ReportBand head(18);
    // The 0.6 frame around the top 8 mm of the 18 mm band takes the place of a filled title box,
    // and the title sits 0.5 mm lower inside it.
    head.frame(QRectF(0, 0, width, 8), 0.6);
    head.text(QRectF(0, 0.5, width, 7), title, reportFont(12, true), Qt::AlignHCenter | Qt::AlignVCenter);
    report.addHeading(std::move(head), false);
    ReportBand name(8);
    name.text(QRectF(0, 0, width, 6), trancheName, reportFont(11, true));
    report.addHeading(std::move(name), false);
}

// Columns as fractions of the page width: a band of cells in one line.
ReportBand row(const Report& report, const QStringList& cells, const QList<qreal>& widths, bool bold = false)
{
    // Each cell gets widths[i] of the content width and is drawn 1 mm narrower, which leaves a gap
    // before the next column. With a 180 mm width and 0.06, the first cell spans 10.8 mm and its
    // text 9.8 mm.
    const qreal width = report.contentWidthMm();
    ReportBand band(5);
    qreal x = 0;
    for (int i = 0; i < cells.size(); ++i) {
        const qreal w = width * widths.value(i);
        band.text(QRectF(x, 0, w - 1, 5), cells[i], reportFont(8, bold));
        x += w;
    }
    return band;
}

QString money(const Money& m)
{
    return CurrFormatFromLCID(1045, m);
}
}

Report trancheSummaryReport(const QString& trancheName, const QStringList& lines)
{
    Report report;
    report.setTitle(QStringLiteral("Raport stypendialny"));
    const qreal width = report.contentWidthMm();
    ReportBand name(8);
    name.text(QRectF(0, 0, width, 6), trancheName, reportFont(11, true));
    report.addHeading(std::move(name), false);
    for (int i = 0; i < lines.size(); ++i) {
        ReportBand band(6);
        // Only the first line is a bold 13-point headline; every later line is plain 10 point.
        band.text(QRectF(0, 0, width, 6), lines[i], reportFont(i == 0 ? 13 : 10, i == 0));
        report.addDetail(std::move(band));
    }
    return report;
}

Report trancheHoldersReport(const QString& trancheName, const QList<TrancheHolder>& holders, const Money& total, const QString& notes)
{
    Report report;
    heading(report, QStringLiteral("RAPORT STYPENDIALNY"), trancheName);
    // The seven fractions add up to 1, so the columns fill the content width exactly.
    const QList<qreal> widths = {0.06, 0.14, 0.2, 0.14, 0.12, 0.16, 0.18};
    report.addHeading(row(report, {QStringLiteral("Lp."), QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Suma"),
                                   QStringLiteral("Nr albumu"), QStringLiteral("Tryb"), QStringLiteral("Kierunek")},
                          widths, true));
    int n = 0;
    // Numbering starts at 1 and follows the order of `holders`. The sum printed below is the
    // `total` passed in, not one added up here.
    for (const TrancheHolder& h : holders)
        report.addDetail(row(report, {QString::number(++n), h.imie, h.nazwisko, money(h.suma), h.numerAlbumu, h.nazwaTrybu, h.nazwaKierunku}, widths));
    ReportBand summary(12);
    summary.text(QRectF(0, 2, report.contentWidthMm(), 5), QStringLiteral("Suma ") + money(total), reportFont(10, true));
    summary.textBelow(notes, reportFont(9));
    report.addSummary(std::move(summary));
    return report;
}

Report trancheUnpaidReport(const QString& trancheName, const QList<UnpaidTrancheCharge>& charges)
{
    Report report;
    heading(report, QStringLiteral("RAPORT NIE WYPŁACONYCH STYPENDIÓW"), trancheName);
    const QList<qreal> widths = {0.06, 0.14, 0.18, 0.13, 0.11, 0.38};
    report.addHeading(row(report, {QStringLiteral("Lp."), QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Kwota"),
                                   QStringLiteral("Nr albumu"), QStringLiteral("Tytuł")},
                          widths, true));
    // Unlike the holders' list, the total here is summed from the listed charges, so it always
    // matches the rows. An empty list prints only the header row and the default Money.
    Money total;
    int n = 0;
    for (const UnpaidTrancheCharge& c : charges) {
        total += c.kwota;
        report.addDetail(row(report, {QString::number(++n), c.imie, c.nazwisko, money(c.kwota), c.numerAlbumu, c.zaco}, widths));
    }
    ReportBand summary(8);
    summary.text(QRectF(0, 2, report.contentWidthMm(), 5), QStringLiteral("Suma: ") + money(total), reportFont(10, true));
    report.addSummary(std::move(summary));
    return report;
}
