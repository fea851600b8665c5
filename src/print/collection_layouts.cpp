/*
 * Lays out the student statements (charges due, upcoming charges, payments), the transfer slips,
 * and the debtor and archive lists as Reports. Each is built from bands positioned in millimetres
 * across a 186 mm width. The statements share a page header with the date and an optional logo, a
 * title band with the student and column headings from titleBand, and a summary that ends with the
 * university's details from the settings. chargesStatementReport serves both charge statements
 * with a different title and closing. Rows of charges, payments, debtors and archive entries also
 * set the band's amount.
 */
#include "print/collection_layouts.h"

#include "core/data/currency.h"
#include "core/invoicing/invoice_seller.h"
#include "core/util/amount_in_words.h"
#include "core/util/polish_dates.h"
#include "print/report_fonts.h"

#include <QImageReader>

namespace {
// Content width in millimetres for every band here; the column x positions are measured from its
// left edge.
constexpr qreal width = 186;

// Today's date, a rule and the university's logo on every page.
ReportBand pageHeader(const QDate& today)
{
    ReportBand band(22);
    // The logo is optional: an empty path or an unreadable image leaves the right 60 mm blank.
    const QString logo = InvoiceSeller::fromSettings().logoPath();
    if (!logo.isEmpty()) {
        const QImage image = QImageReader(logo).read();
        if (!image.isNull())
            band.image(QRectF(width - 60, 0, 60, 18), image);
    }
    band.text(QRectF(0, 12, 80, 5), today.toString(QStringLiteral("yyyy-MM-dd")), reportFont(9));
    // The rule sits under the date and logo, inside the 22 mm band.
    band.line(QLineF(0, 19.5, width, 19.5), 0.3);
    return band;
}

ReportBand pageFooter()
{
    ReportBand footer(6);
    footer.line(QLineF(0, 0.5, width, 0.5), 0.1);
    // The page number and page count are filled in for each page from the report state.
    footer.dynamicText(QRectF(0, 1.2, width, 4), [](const ReportState& s) { return QStringLiteral("Strona %1 z %2").arg(s.page).arg(s.pageCount); },
                       reportFont(8), Qt::AlignRight | Qt::AlignTop);
    return footer;
}

// The title, the student and the column headings in white on black.
// Headings that do not fit their column wrap onto a second line.
void titleBand(Report& report, const QString& title, const StatementStudent& s, const QList<std::pair<qreal, QString>>& columns,
               qreal headingHeightMm = 7)
{
    ReportBand band(26);
    band.text(QRectF(0, 0, width, 7), title, reportFont(14, true));
    band.text(QRectF(0, 8, width, 5), s.name, reportFont(11, true));
    band.text(QRectF(0, 13.5, width, 4.5), s.kierunek, reportFont(9));
    band.text(QRectF(0, 18, width, 4.5), s.specjalnosc, reportFont(9));
    report.addHeading(band, false);

    ReportBand headings(headingHeightMm);
    headings.frame(QRectF(0, 0, width, headingHeightMm - 0.5), 0.1);
    for (int i = 0; i < columns.size(); ++i) {
        const qreal x = columns[i].first;
        // Each heading spans from its column's x to the next column's x (the last one to the full
        // width), inset 0.8 mm on each side.
        const qreal next = i + 1 < columns.size() ? columns[i + 1].first : width;
        // Heading bands taller than 7 mm, such as the payments statement's 10 mm one, use 7 pt
        // text instead of 8 pt.
        headings.text(QRectF(x + 0.8, 0.8, next - x - 1.6, 3.5), columns[i].second, reportFont(headingHeightMm > 7 ? 7 : 8, true)).wrap = true;
    }
    report.addHeading(headings);
}

void universityBlock(ReportBand& band, qreal y)
{
    const InvoiceSeller u = InvoiceSeller::fromSettings();
    QStringList lines;
    // Empty fields are dropped. NIP and REGON share one line, trimmed so that when only one is
    // present there is no stray space.
    for (const QString& l : {u.nazwa, u.adres,
                             QStringList{u.nip.isEmpty() ? QString() : QStringLiteral("NIP: ") + u.nip,
                                         u.regon.isEmpty() ? QString() : QStringLiteral("REGON: ") + u.regon}
                                 .join(QLatin1Char(' ')).trimmed(),
                             u.telefon.isEmpty() ? QString() : QStringLiteral("tel. ") + u.telefon, u.www})
        if (!l.isEmpty())
            lines << l;
    // The first line is bold at y and the rest follow below it; with no lines, value(0) gives an
    // empty string.
    band.text(QRectF(0, y, width, 4.5), lines.value(0), reportFont(9, true));
    for (int i = 1; i < lines.size(); ++i)
        band.textBelow(lines[i], reportFont(9));
}

}

Report chargesStatementReport(const StatementStudent& s, const QList<StatementCharge>& charges, const QString& title,
                              const QString& closing, const QDate& today)
{
    Report report;
    report.setTitle(title.trimmed());
    report.setPageHeader(pageHeader(today));
    const QList<std::pair<qreal, QString>> columns = {{0, QStringLiteral("LP")}, {12, QStringLiteral("Za co")},
                                                      {110, QStringLiteral("Data wymagalności")}, {150, QStringLiteral("Kwota")}};
    titleBand(report, title, s, columns);
    // Rows are numbered from 1 in the order the charges are given.
    int n = 0;
    for (const StatementCharge& c : charges) {
        ReportBand line(5.5);
        line.text(QRectF(0.8, 0.6, 10, 4.5), QString::number(++n), reportFont(9));
        // Long descriptions wrap within their 96 mm cell.
        line.text(QRectF(12.8, 0.6, 96, 4.5), c.zaCo, reportFont(9)).wrap = true;
        line.text(QRectF(110.8, 0.6, 38, 4.5), c.due.toString(QStringLiteral("yyyy-MM-dd")), reportFont(9));
        // Each amount is formatted with its own charge's LCID.
        line.text(QRectF(150.8, 0.6, 34.4, 4.5), CurrFormatFromLCID(c.lcid, c.kwota), reportFont(9), Qt::AlignRight | Qt::AlignTop);
        line.amount = c.kwota;
        report.addDetail(line);
    }
    // The 60 mm summary holds the closing text, balance, notes and account number, with the
    // university block starting at y 36.
    ReportBand summary(60);
    summary.line(QLineF(0, 0.5, width, 0.5), 0.2);
    summary.text(QRectF(0, 3, width, 5), closing, reportFont(10));
    summary.text(QRectF(0, 10, 110, 6), QStringLiteral("Aktualne saldo finansowe Twojego konta:"), reportFont(10, true));
    summary.text(QRectF(110, 10, 76, 6), CurrFormatFromLCID(s.lcid, s.saldo), reportFont(11, true), Qt::AlignRight | Qt::AlignTop);
    summary.text(QRectF(0, 18, width, 5), QStringLiteral("Ważne uwagi:"), reportFont(10, true));
    summary.text(QRectF(0, 23, width, 5), QStringLiteral("-Obciążenia są naliczane wg daty wymagalnosci."), reportFont(9));
    summary.text(QRectF(0, 28, width, 5), QStringLiteral("Indywidualny numer konta bankowego do wpłat: ") + s.konto, reportFont(9, true));
    universityBlock(summary, 36);
    report.addSummary(summary);
    report.setPageFooter(pageFooter());
    return report;
}

Report debtsStatementReport(const StatementStudent& s, const QList<StatementCharge>& charges, const QDate& today)
{
    // Debts carry an urging closing line.
    return chargesStatementReport(s, charges, QStringLiteral("   Zadłużenie:"),
                                  QStringLiteral("Prosimy o jak najszybsze uregulowanie należności."), today);
}

Report upcomingStatementReport(const StatementStudent& s, const QList<StatementCharge>& charges, const QDate& today)
{
    // Upcoming charges pass an empty closing, leaving the line at y 3 blank.
    return chargesStatementReport(s, charges, QStringLiteral("   Przyszłe obciążenia:"), QString(), today);
}

Report paymentsStatementReport(const StatementStudent& s, const QList<StatementPayment>& payments, const QDate& today)
{
    Report report;
    report.setTitle(QStringLiteral("Twoje wpłaty"));
    report.setPageHeader(pageHeader(today));
    // LP, Tytuł, Data wymagalności, Kwota wpłaty, Data wpłaty, dni, odsetki, faktura.
    const QList<std::pair<qreal, QString>> columns = {
        {0, QStringLiteral("LP")},           {9, QStringLiteral("Tytuł obciążenia")}, {58, QStringLiteral("Data wymagalnośći")},
        {82, QStringLiteral("Kwota wpłaty")}, {110, QStringLiteral("Data wpłaty")},       {132, QStringLiteral("Ilość dni zwłoki")},
        {152, QStringLiteral("Kwota odsetek")}, {172, QStringLiteral("Numer faktury")}};
    // A 10 mm heading band gives the eight narrow columns room for wrapped captions.
    titleBand(report, QStringLiteral("  Twoje wpłaty:"), s, columns, 10);
    int n = 0;
    const QFont body = reportFont(8);
    for (const StatementPayment& p : payments) {
        ReportBand line(5);
        line.text(QRectF(0.8, 0.5, 8, 4), QString::number(++n), body);
        line.text(QRectF(9.8, 0.5, 47, 4), p.zaCo, body).wrap = true;
        // A payment without a valid due date leaves that cell empty.
        line.text(QRectF(58.8, 0.5, 22, 4), p.due.isValid() ? p.due.toString(QStringLiteral("yyyy-MM-dd")) : QString(), body);
        line.text(QRectF(82.8, 0.5, 26, 4), CurrFormatFromLCID(p.lcid, p.kwota), body, Qt::AlignRight | Qt::AlignTop);
        line.text(QRectF(110.8, 0.5, 20, 4), p.paid.toString(QStringLiteral("yyyy-MM-dd")), body);
        line.text(QRectF(132.8, 0.5, 18, 4), QString::number(p.lateDays), body, Qt::AlignRight | Qt::AlignTop);
        // Interest comes as ready-made text and is printed as given.
        line.text(QRectF(152.8, 0.5, 18, 4), p.interestText, body, Qt::AlignRight | Qt::AlignTop);
        line.text(QRectF(172.8, 0.5, 13, 4), p.invoiceNumber, body);
        line.amount = p.kwota;
        report.addDetail(line);
    }
    ReportBand summary(62);
    summary.line(QLineF(0, 0.5, width, 0.5), 0.2);
    summary.text(QRectF(0, 3, width, 5), QStringLiteral("Dziękujemy"), reportFont(10));
    summary.text(QRectF(0, 10, 110, 6), QStringLiteral("Aktualne saldo Twojego konta:"), reportFont(10, true));
    summary.text(QRectF(110, 10, 76, 6), CurrFormatFromLCID(s.lcid, s.saldo), reportFont(11, true), Qt::AlignRight | Qt::AlignTop);
    summary.text(QRectF(0, 18, width, 5), QStringLiteral("Ważne uwagi:"), reportFont(10, true));
    summary.text(QRectF(0, 23, width, 5), QStringLiteral("-Obciążenia są naliczane wg daty wymagalnosci."), reportFont(9));
    summary.text(QRectF(0, 28, width, 5), QStringLiteral("-Faktury można otrzymać na życzenie, w dziekanacie"), reportFont(9));
    universityBlock(summary, 36);
    report.addSummary(summary);
    report.setPageFooter(pageFooter());
    return report;
}

std::vector<Report> transferSlipReports(const StatementStudent& s, const QList<StatementCharge>& charges)
{
    std::vector<Report> slips;
    // Seller details are read from the settings once for all slips.
    const InvoiceSeller u = InvoiceSeller::fromSettings();
    for (const StatementCharge& c : charges) {
        // Each charge becomes a separate Report with its own margins, so every slip prints on its
        // own.
        Report slip;
        slip.setTitle(QStringLiteral("Blankiet: ") + c.zaCo);
        slip.setMarginsMm(12, 10, 12, 10);
        // The amount in figures with "zł" and in words, both from the same value.
        const QString amount = plainAmountText(c.kwota) + QStringLiteral(" zł");
        const QString words = liczbanaslownie(c.kwota);
        // One 270 mm band holds two 100 mm parts 105 mm apart: copy 0 at y 0, copy 1 at y 105.
        ReportBand band(270);
        // The slip and its copies: the same fields on each part of the form.
        for (int copy = 0; copy < 2; ++copy) {
            const qreal y = copy * 105;
            band.frame(QRectF(0, y, width, 100), 0.3);
            band.text(QRectF(3, y + 2, 120, 5), copy == 0 ? QStringLiteral("Polecenie przelewu / wpłata gotówkowa") : QStringLiteral("Odcinek dla posiadacza rachunku"),
                      reportFont(9, true));
            band.text(QRectF(3, y + 9, 40, 4), QStringLiteral("Nazwa odbiorcy:"), reportFont(7));
            band.text(QRectF(45, y + 9, 138, 5), u.nazwa, reportFont(9));
            band.text(QRectF(3, y + 16, 40, 4), QStringLiteral("Rachunek odbiorcy:"), reportFont(7));
            band.text(QRectF(45, y + 16, 138, 5), s.konto, reportFont(10, true));
            band.text(QRectF(3, y + 24, 40, 4), QStringLiteral("Kwota:"), reportFont(7));
            band.text(QRectF(45, y + 24, 60, 5), amount, reportFont(10, true));
            band.text(QRectF(3, y + 31, 40, 4), QStringLiteral("Kwota słownie:"), reportFont(7));
            band.text(QRectF(45, y + 31, 138, 8), words, reportFont(9)).wrap = true;
            band.text(QRectF(3, y + 42, 40, 4), QStringLiteral("Zleceniodawca:"), reportFont(7));
            band.text(QRectF(45, y + 42, 138, 5), s.name, reportFont(10));
            band.text(QRectF(45, y + 48, 138, 5), s.address, reportFont(9));
            band.text(QRectF(3, y + 56, 40, 4), QStringLiteral("Tytułem:"), reportFont(7));
            band.text(QRectF(45, y + 56, 138, 5), s.numerAlbumu + QStringLiteral(" ") + c.zaCo, reportFont(9)).wrap = true;
        }
        slip.addDetail(band);
        slips.push_back(std::move(slip));
    }
    return slips;
}

Report debtorListReport(const QList<DebtorLists::Row>& rows)
{
    Report report;
    report.setTitle(QStringLiteral("Raport windykacji"));
    ReportBand title(10);
    title.text(QRectF(0, 0, width, 7), QStringLiteral("Raport windykacji"), reportFont(14, true));
    report.addHeading(title, false);
    // Left edges of the five columns; each cell runs to the next edge, and the balance column runs
    // to the full width.
    const qreal x[] = {0, 14, 60, 116, 150};
    const QStringList captions = {QStringLiteral("LP"), QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Numer albumu"),
                                  QStringLiteral("Saldo")};
    ReportBand headings(6);
    for (int i = 0; i < captions.size(); ++i)
        headings.text(QRectF(x[i] + 0.8, 0.5, (i + 1 < captions.size() ? x[i + 1] : width) - x[i] - 1.6, 4.5), captions[i], reportFont(9, true),
                      i == 4 ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    headings.line(QLineF(0, 5.5, width, 5.5), 0.3);
    report.addHeading(headings);
    int n = 0;
    for (const DebtorLists::Row& r : rows) {
        ReportBand line(4.8);
        // Cells follow the order of x and captions.
        const QStringList cells = {QString::number(++n), r.imie, r.nazwisko, r.numerAlbumu, plainAmountText(r.saldo) + QStringLiteral(" zł")};
        for (int i = 0; i < cells.size(); ++i)
            line.text(QRectF(x[i] + 0.8, 0.4, (i + 1 < cells.size() ? x[i + 1] : width) - x[i] - 1.6, 4), cells[i], reportFont(8.5),
                      i == 4 ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
        line.amount = r.saldo;
        report.addDetail(line);
    }
    report.setPageFooter(pageFooter());
    return report;
}

Report archiveListReport(const QList<DebtorLists::ArchiveRow>& rows, const QString& who, const QDate& today)
{
    Report report;
    report.setTitle(QStringLiteral("Lista archiwum finansowe"));
    ReportBand title(18);
    title.text(QRectF(0, 8, width, 7), QStringLiteral("Lista archiwum finansowe"), reportFont(14, true), Qt::AlignHCenter | Qt::AlignTop);
    report.addHeading(title, false);
    // Archive lines and the sum line use the same 9 pt monospaced font.
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPointSizeF(9);
    ReportBand stars(9);
    stars.text(QRectF(0, 0, width, 4.5), QStringLiteral(" ***"), mono);
    // A line of stars leads the list as the first detail band, without an amount.
    report.addDetail(stars);
    for (const DebtorLists::ArchiveRow& r : rows) {
        ReportBand line(4.6);
        // Each archive entry is one preformatted line that wraps if it is wider than the page.
        line.text(QRectF(0, 0, width, 4.5), DebtorLists::archiveLine(r), mono).wrap = true;
        line.amount = r.saldo;
        report.addDetail(line);
    }
    ReportBand closing(40);
    QFont monoBold = mono;
    monoBold.setBold(true);
    // The sum line is built from the same rows as the detail lines.
    closing.text(QRectF(0, 5, width, 5), DebtorLists::archiveSumLine(rows), monoBold);
    // A 70 mm rule on the right, above the name and the date in words.
    closing.line(QLineF(width - 70, 24, width, 24), 0.3);
    QFont italic = reportFont(9);
    italic.setItalic(true);
    closing.text(QRectF(0, 26, width, 5), who + QStringLiteral(", ") + DateInWords(today), italic, Qt::AlignRight | Qt::AlignTop);
    report.addSummary(closing);
    report.setPageFooter(pageFooter());
    return report;
}
