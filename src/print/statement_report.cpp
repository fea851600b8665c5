/*
 * Builds the banded Report of a statement run. A title heading appears on the first page only, and
 * the column headings appear on every page. Each statement line becomes a chain of up to three
 * detail bands, followed by a summary band with the total and a page footer with the page number.
 * The columns are fixed millimetre strips across a 186 mm table, and cell() insets each text
 * within its strip.
 */
#include "print/statement_report.h"

#include "core/data/currency.h"
#include "core/statements/statement_line.h"
#include "print/report_fonts.h"

#include <algorithm>
#include <vector>

namespace {
struct Column {
    qreal x, w;
};
// LP, Student, Obciążenie, Kwota, Data.
const Column columns[] = {{0, 10}, {10, 52}, {62, 72}, {134, 30}, {164, 22}};
constexpr qreal tableWidth = 186;
const int right = Qt::AlignRight | Qt::AlignTop;

QRectF cell(int column, qreal y = 0.6, qreal h = 3.8)
{
    return QRectF(columns[column].x + 0.8, y, columns[column].w - 1.6, h);
}

// The statement's amounts are in złoty: the file names no other currency.
QString amount(const Money& m)
{
    return CurrFormatFromLCID(1045, m);
}
}

Report statementReport(const QList<TADane>& lines, const QDate& statementDate, bool postingRan)
{
    // A line that is already posted counts as proof that a posting ran, even when the caller
    // passed false.
    postingRan = postingRan || std::any_of(lines.cbegin(), lines.cend(), [](const TADane& l) { return l.wprowadzona; });
    const QFont body = reportFont(8.5);
    const QFont bold = reportFont(8.5, true);
    Report report;
    const QString title = QStringLiteral("Raport z dnia ") + statementDate.toString(QStringLiteral("yyyy-MM-dd"));
    report.setTitle(title);

    ReportBand heading(10);
    heading.text(QRectF(0, 0, tableWidth, 6), title, reportFont(12, true));
    // Passing false prints the title on the first page only.
    report.addHeading(heading, false);

    ReportBand columnHeadings(5.5);
    const QStringList captions = {QStringLiteral("LP"), QStringLiteral("Student"), QStringLiteral("Obciążenie"), QStringLiteral("Kwota"),
                                  QStringLiteral("Data")};
    for (int c = 0; c < captions.size(); ++c)
        columnHeadings.text(cell(c), captions[c], bold, c == 3 ? right : Qt::AlignLeft | Qt::AlignTop);
    columnHeadings.line(QLineF(0, 5, tableWidth, 5), 0.3);
    report.addHeading(columnHeadings);

    Money total;
    int number = 0;
    for (const TADane& line : lines) {
        ReportBand band(5);
        band.text(cell(0), QString::number(++number), body);
        band.text(cell(1), line.dokogo, body).wrap = true;
        band.text(cell(2), line.zaco, body).wrap = true;
        // The amount is not wrapped; a long value stays on one line within its cell.
        band.text(cell(3), amount(line.kwota), body, right);
        band.text(cell(4), line.Data, body);
        // band.amount feeds the layout's running totals, while total is summed separately for the
        // summary band.
        band.amount = line.kwota;
        total += line.kwota;
        // An entry's sender and its posting mark stay on the entry's page.
        std::vector<ReportBand> entry;
        entry.push_back(std::move(band));
        // Who sent the money and why, where nobody or nothing was assigned.
        if (line.dokogo.contains(QLatin1String("przypisano")) || line.zaco.contains(QLatin1String("przypisano"))) {
            ReportBand sender(4.5);
            sender.text(QRectF(columns[1].x + 0.8, 0, columns[1].w - 1.6, 3.5), line.wiersz1, reportFont(7.5)).wrap = true;
            sender.text(QRectF(columns[2].x + 0.8, 0, tableWidth - columns[2].x - 1.6, 3.5), line.wiersz2, reportFont(7.5)).wrap = true;
            entry.push_back(std::move(sender));
        }
        if (postingRan && !line.wprowadzona) {
            ReportBand unposted(4.5);
            unposted.text(QRectF(columns[1].x + 0.8, 0, tableWidth - columns[1].x - 1.6, 3.5), QStringLiteral("NIE WPROWADZONO DO BAZY"), reportFont(7.5, true));
            entry.push_back(std::move(unposted));
        }
        for (std::size_t i = 0; i < entry.size(); ++i) {
            // Every band but the last of an entry keeps with the next one. For three bands the
            // flags are true, true, false, so the chain moves to a new page together.
            entry[i].keepWithNext = i + 1 < entry.size();
            report.addDetail(std::move(entry[i]));
        }
    }

    ReportBand sum(8);
    sum.line(QLineF(0, 0.5, tableWidth, 0.5), 0.3);
    // The text starts at x 62 and is 164 − 62 − 0.8 = 101.2 mm wide. Right-aligned, it ends at
    // 163.2 mm, exactly where each line's amount cell ends.
    sum.text(QRectF(columns[2].x, 1.5, columns[3].x + columns[3].w - columns[2].x - 0.8, 4), QStringLiteral("Suma: ") + amount(total), bold, right);
    report.addSummary(sum);

    ReportBand footer(5);
    footer.line(QLineF(0, 0.5, tableWidth, 0.5), 0.1);
    // page and pageCount come from the ReportState that the layout fills in for each page.
    footer.dynamicText(QRectF(0, 1.2, tableWidth, 3.5), [](const ReportState& s) { return QStringLiteral("Strona %1 z %2").arg(s.page).arg(s.pageCount); },
                       reportFont(7.5), Qt::AlignRight | Qt::AlignTop);
    report.setPageFooter(footer);
    return report;
}
