/*
 * Builds the issued invoices report as a Report. The title and caption are placed on the first
 * page only, while the column headings go to every page. Each document becomes a block of detail
 * bands: the main row, up to two party rows, one row per settled charge and a closing rule. A
 * block is chained with keepWithNext so it moves to the next page as a whole when it does not fit.
 * A totals summary and a "page of pages" footer close it.
 */
#include "print/issued_documents_report.h"

#include "core/data/currency.h"
#include "print/report_fonts.h"

#include <vector>

namespace {
struct Column {
    qreal x, w;
};
// LP, Imię, Nazwisko, Numer albumu, Kwota, Data zapłaty, Data wystawienia, Numer faktury.
const Column columns[] = {{0, 9}, {9, 24}, {33, 30}, {63, 20}, {83, 25}, {108, 21}, {129, 23}, {152, 34}};
constexpr qreal tableWidth = 186;
const int right = Qt::AlignRight | Qt::AlignTop;

QRectF cell(int column, qreal y = 0.6, qreal h = 3.8)
{
    return QRectF(columns[column].x + 0.8, y, columns[column].w - 1.6, h);
}

// An invalid date prints as an empty cell.
QString day(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}
}

Report issuedDocumentsReport(const IssuedDocumentsReport& data)
{
    const QFont body = reportFont(8.5);
    const QFont bold = reportFont(8.5, true);
    const QFont small = reportFont(7.5);
    const QFont smallBold = reportFont(7.5, true);
    Report report;
    const QString title = QStringLiteral("Raport wystawionych faktur");
    report.setTitle(title);

    ReportBand heading(13);
    heading.text(QRectF(0, 0, tableWidth, 6), title, reportFont(12, true), Qt::AlignHCenter | Qt::AlignTop);
    heading.text(QRectF(0, 6.5, tableWidth, 4.5), data.caption, body, Qt::AlignHCenter | Qt::AlignTop);
    report.addHeading(heading, false);

    // Two lines where a heading is wider than its column.
    ReportBand columnHeadings(9);
    const QStringList captions = {QStringLiteral("LP"),           QStringLiteral("Imię"),         QStringLiteral("Nazwisko"),
                                  QStringLiteral("Numer albumu"), QStringLiteral("Kwota"),        QStringLiteral("Data zapłaty"),
                                  QStringLiteral("Data wystawienia"), QStringLiteral("Numer faktury")};
    for (int c = 0; c < captions.size(); ++c)
        columnHeadings.text(cell(c, 0.6, 8), captions[c], bold, c == 4 ? right : Qt::AlignLeft | Qt::AlignTop).wrap = true;
    columnHeadings.line(QLineF(0, 8.7, tableWidth, 8.7), 0.3);
    report.addHeading(columnHeadings);

    int number = 0;
    for (const IssuedDocumentsReportRow& row : data.rows) {
        const IssuedDocumentRow& d = row.document;
        std::vector<ReportBand> block;
        ReportBand band(5);
        band.text(cell(0), QString::number(++number), body);
        band.text(cell(1), d.imie, body).wrap = true;
        band.text(cell(2), d.nazwisko, body).wrap = true;
        band.text(cell(3), d.numerAlbumu, body);
        band.text(cell(4), CurrFormatFromLCID(d.lcid, d.kwota), body, right);
        band.text(cell(5), day(d.dataZaplaty), body);
        // The issue date carries a time; only its date part is printed.
        band.text(cell(6), d.dataWystawienia.isValid() ? day(d.dataWystawienia.date()) : QString(), body);
        band.text(cell(7), d.fullNumber, body).wrap = true;
        block.push_back(std::move(band));
        for (const ReportParty* party : {&row.first, &row.second}) {
            // A party with neither heading nor line adds no row.
            if (party->heading.isEmpty() && party->line.isEmpty())
                continue;
            ReportBand p(4.2);
            // Party rows are indented to the first-name column: a 20 mm heading, then the line
            // from 30 mm to the table's right edge.
            p.text(QRectF(columns[1].x + 0.8, 0.3, 20, 3.5), party->heading, smallBold);
            p.text(QRectF(columns[1].x + 21, 0.3, tableWidth - columns[1].x - 21, 3.5), party->line, small).wrap = true;
            block.push_back(std::move(p));
        }
        for (const ReportCharge& c : row.charges) {
            ReportBand ch(4);
            // Charge rows are indented to the surname column at 33 mm: the due date, the amount
            // right-aligned from 56 to 82 mm, then the wrapping description from 85 mm.
            ch.text(QRectF(columns[2].x + 0.8, 0.2, 22, 3.5), day(c.dataWymagalnosci), small);
            ch.text(QRectF(columns[2].x + 23, 0.2, 26, 3.5), CurrFormatFromLCID(c.lcid, c.kwota), small, right);
            ch.text(QRectF(columns[2].x + 52, 0.2, tableWidth - columns[2].x - 52, 3.5), c.zaCo, small).wrap = true;
            block.push_back(std::move(ch));
        }
        ReportBand gap(1.5);
        gap.line(QLineF(0, 0.8, tableWidth, 0.8), 0.1);
        block.push_back(std::move(gap));
        for (std::size_t i = 0; i < block.size(); ++i) {
            // Every band but the closing rule keeps with the next, so pagination measures the
            // block from its main row to the rule as one chain.
            block[i].keepWithNext = i + 1 < block.size();
            report.addDetail(std::move(block[i]));
        }
    }

    ReportBand sum(8);
    sum.line(QLineF(0, 0.5, tableWidth, 0.5), 0.3);
    sum.text(QRectF(0, 1.5, tableWidth, 4), totalsCaption(data.totals), bold, right);
    report.addSummary(sum);

    ReportBand footer(5);
    footer.line(QLineF(0, 0.5, tableWidth, 0.5), 0.1);
    // The text is produced at paint time, when the page count is known; it is set only after
    // pagination has finished.
    footer.dynamicText(QRectF(0, 1.2, tableWidth, 3.5), [](const ReportState& s) { return QStringLiteral("Strona %1 z %2").arg(s.page).arg(s.pageCount); },
                       reportFont(7.5), Qt::AlignRight | Qt::AlignTop);
    report.setPageFooter(footer);
    return report;
}
