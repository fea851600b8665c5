/*
 * Builds the monthly cash book as a Report. It has a page header with the period from the month's
 * first to its last day, a bold row of column titles added as a heading, one detail row per cash
 * line, and a footer whose text is computed for each page. row() builds every row, splitting the
 * content width by the column shares and drawing the cell borders.
 */
#include "print/cash_book_report.h"

#include "core/data/currency.h"
#include "core/payouts/payout_models.h"
#include "print/report_fonts.h"

namespace {
// The columns share the width in the proportions of the window's list.
const struct {
    // Column caption, kept as UTF-8 and converted with fromUtf8 for the heading row.
    const char* title;
    // Relative width; the shares are summed in row(), so only their ratios matter.
    int share;
    int align;
} columns[] = {
    {"LP", 6, Qt::AlignRight},        {"Data", 18, Qt::AlignLeft},      {"Opis", 40, Qt::AlignLeft},
    {"Przychód", 15, Qt::AlignRight}, {"Rozchód", 15, Qt::AlignRight}, {"Saldo kasy", 15, Qt::AlignRight},
};
constexpr int columnCount = int(std::size(columns));
constexpr qreal lineMm = 4.5;
constexpr qreal padMm = 1;

QFont printFont(bool bold = false)
{
    // Times New Roman by its metric twin, when it carries the Polish letters.
    QFont font(QStringLiteral("Liberation Serif"), 9);
    font.setBold(bold);
    // If the serif font lacks the Polish letters, reportFont of the same size and weight is used
    // instead.
    return fontHasPolishGlyphs(font) ? font : reportFont(9, bold);
}

QString money(const std::optional<Money>& amount)
{
    // An absent amount gives an empty cell rather than a zero.
    return amount ? CurrFormatFromLCID(1045, *amount) : QString();
}

ReportBand row(const QStringList& cells, qreal width, bool bold)
{
    ReportBand band(lineMm);
    qreal total = 0;
    for (const auto& c : columns)
        total += c.share;
    qreal x = 0;
    for (int i = 0; i < columnCount; ++i) {
        // The shares sum to 109, so with a 180 mm width LP gets 180*6/109 ≈ 9.9 mm and Opis about
        // 66.1 mm.
        const qreal w = width * columns[i].share / total;
        // cells.value(i) yields an empty string when a row has fewer cells than columns.
        band.text(QRectF(x + padMm, 0.5, w - 2 * padMm, lineMm - 0.5), cells.value(i), printFont(bold), columns[i].align | Qt::AlignVCenter);
        // Each cell draws only its left border; the right edge and the bottom line are added after
        // the loop.
        band.line(QLineF(x, 0, x, lineMm));
        x += w;
    }
    band.line(QLineF(width, 0, width, lineMm));
    band.line(QLineF(0, lineMm, width, lineMm));
    return band;
}
}

Report cashBookReport(const CashMonth& month, const QDate& printed)
{
    Report report;
    report.setTitle(QStringLiteral("Stypendialny raport kasowy"));
    report.setMarginsMm(15, 10, 15, 30);
    const qreal width = report.contentWidthMm();
    const QDate first(month.rok, month.miesiac, 1);
    ReportBand heading(15);
    heading.text(QRectF(0, 0, width, 8),
                 QStringLiteral("Stypendialny raport kasowy za okres %1 - %2")
                     .arg(first.toString(QStringLiteral("dd.MM.yyyy")), first.addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yyyy"))),
                 printFont(true), Qt::AlignHCenter | Qt::AlignTop);
    report.setPageHeader(std::move(heading));
    QStringList titles;
    for (const auto& c : columns)
        titles << QString::fromUtf8(c.title);
    ReportBand head = row(titles, width, true);
    // Only the heading row gets a top line, which closes the table's frame.
    head.line(QLineF(0, 0, width, 0));
    report.addHeading(std::move(head));
    for (const CashLine& l : month.lines)
        report.addDetail(row({QString::number(l.lp), CashBookModel::dayText(l.data.date()), l.opis, money(l.przychod), money(l.rozchod),
                              money(l.saldo)},
                             width, false));
    ReportBand footer(6);
    const QString date = printed.toString(QStringLiteral("dd.MM.yyyy"));
    // The lambda captures the formatted date by value and reads page and pageCount from the state
    // as each page is drawn.
    footer.dynamicText(QRectF(0, 0, width, 5),
                       [date](const ReportState& s) { return QStringLiteral("Data: %1 Strona: %2 / %3").arg(date).arg(s.page).arg(s.pageCount); },
                       printFont(), Qt::AlignLeft);
    report.setPageFooter(std::move(footer));
    return report;
}
