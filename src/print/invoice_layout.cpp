/*
 * Lays out a bilingual invoice as a Report in millimetres. A page header carries the seller's
 * logo; three headings follow (title with dates, the parties, the table's column headings), then
 * one detail band per invoice line. Summary bands hold totals, the amount in words, account, bank
 * and VAT basis lines and the signature fields. A page footer carries the seller's registration
 * and contact lines. Fonts are created lazily through fonts().
 */
#include "print/invoice_layout.h"

#include "core/data/currency.h"
#include "core/invoicing/invoice_print.h"
#include "print/report_fonts.h"
#include "print/report_output.h"

#include <QImageReader>

namespace {
// Made when a document is laid out, never at program start: a font made
// before the application exists would load the font database in every
// command of the tool.
struct Fonts {
    QFont body = reportFont(8.5);
    QFont bold = reportFont(8.5, true);
    QFont small = reportFont(7);
    QFont smallBold = reportFont(7, true);
};
const Fonts& fonts()
{
    // A function-local static, built on the first call, which happens during layout after the
    // application exists.
    static const Fonts f;
    return f;
}
const int right = Qt::AlignRight | Qt::AlignTop;
const int centre = Qt::AlignHCenter | Qt::AlignTop;

// The line table's columns: left edge and width in millimetres.
struct Column {
    qreal x, w;
};
// The nine columns sit edge to edge from 0 to 186 mm, which equals tableWidth: the last starts at
// 160 and is 26 wide.
const Column columns[] = {{0, 8}, {8, 62}, {70, 10}, {80, 10}, {90, 20}, {110, 20}, {130, 10}, {140, 20}, {160, 26}};
constexpr qreal tableWidth = 186;

// Insets a column by 0.8 mm on each side; column 1 (x 8, w 62) gives a cell from 8.8 mm, 60.4 mm
// wide.
QRectF cell(int column, qreal y = 0.6, qreal h = 3.5)
{
    return QRectF(columns[column].x + 0.8, y, columns[column].w - 1.6, h);
}

// A logo path that is empty or an image that cannot be read leaves the band without items.
ReportBand pageHeader(const InvoicePrint& invoice)
{
    ReportBand band;
    const QString path = invoice.seller.logoPath();
    if (!path.isEmpty()) {
        QImageReader reader(path);
        const QImage logo = reader.read();
        if (!logo.isNull())
            band.image(QRectF(0, 0, 60, 18), logo);
    }
    return band;
}

// A Polish caption over its English one, with the value beside them.
void captionRow(ReportBand& band, qreal y, const QString& pl, const QString& en, const QString& value, const QFont& valueFont = fonts().body)
{
    // The English caption sits 3.6 mm under the Polish one; the value starts at 72 mm, 1 mm lower,
    // and wraps within 114 mm so it ends at 186 mm.
    band.text(QRectF(0, y, 70, 3.5), pl, fonts().bold);
    band.text(QRectF(0, y + 3.6, 70, 3), en, fonts().small);
    band.text(QRectF(72, y + 1, 114, 3.5), value, valueFont).wrap = true;
}

ReportBand heading(const InvoicePrint& invoice)
{
    ReportBand band(2);
    band.text(QRectF(0, 0, tableWidth, 6), invoice.titleLine, reportFont(12, true)).wrap = true;
    band.textBelow(invoice.subtitle, reportFont(9)).wrap = true;
    // Caption rows start 14 mm down, under the title and subtitle; a reason line pushes them 5 mm
    // lower, so rows sit at 14, 22, 30 or 19, 27, 35.
    qreal y = 14;
    if (!invoice.reasonLine.isEmpty()) {
        band.textBelow(invoice.reasonLine, fonts().body, 1).wrap = true;
        y += 5;
    }
    captionRow(band, y, QStringLiteral("Data i miejsce wystawienia:"), QStringLiteral("Date and place of issue:"), invoice.placeAndDate);
    // The tab in the caption is expanded on drawing because textFlags adds Qt::TextExpandTabs.
    captionRow(band, y += 8, QStringLiteral("Data dostawy/wyk. usługi:\t"), QStringLiteral("Date of delivery / performance of the service:"),
               invoice.deliveryDate);
    captionRow(band, y += 8, QStringLiteral("Sposób zapłaty:\t"), QStringLiteral("Payment by:"), invoice.paymentMethod);
    return band;
}

// A heading over its lines; each line wraps at spaces and pushes the next one down.
void partyBlock(ReportBand& band, qreal x, qreal width, const QString& title, const QStringList& lines)
{
    // The title starts 3 mm down; each line is stacked 0.3 mm under the item before it and wraps,
    // since textBelow turns wrapping on.
    band.text(QRectF(x, 3, width, 4), title, fonts().bold).wrap = true;
    for (const QString& line : lines)
        band.textBelow(line, fonts().body, 0.3);
}

QStringList sellerLines(const InvoiceSeller& s)
{
    return {s.nazwa, s.adres, QStringLiteral("NIP: ") + s.nip, QStringLiteral("tel.: ") + s.telefon, s.www};
}

ReportBand parties(const InvoicePrint& invoice)
{
    ReportBand band(4);
    const QString vendor = QStringLiteral("Sprzedawca (Vendor)");
    // With a separate recipient, three 60 mm blocks at 0, 63 and 126 mm fill the 186 mm width;
    // otherwise two 90 mm blocks at 0 and 96 mm.
    if (invoice.payerAndRecipient) {
        partyBlock(band, 0, 60, vendor, sellerLines(invoice.seller));
        partyBlock(band, 63, 60, invoice.buyer.heading, invoice.buyer.lines);
        partyBlock(band, 126, 60, invoice.recipient.heading, invoice.recipient.lines);
    } else {
        partyBlock(band, 0, 90, vendor, sellerLines(invoice.seller));
        // The fifth buyer line is always empty.
        partyBlock(band, 96, 90, invoice.buyer.heading, invoice.buyer.lines + QStringList{QString()});
    }
    return band;
}

ReportBand columnHeadings()
{
    // One caption per entry of columns, in the same order; the loop below assumes both arrays have
    // nine entries.
    static const char* const pl[] = {"Lp.", "Nazwa towaru / usługi", "Ilość", "Miara", "Cena netto", "Wartość netto", "VAT", "Kwota VAT",
                                      "Wartość bruto"};
    static const char* const en[] = {"Lp.", "Name of product / service", "Qty", "Amount", "Unit net price", "Net value", "VAT",
                                     "VAT amount", "Gross value"};
    ReportBand band(15);
    for (int i = 0; i < 9; ++i) {
        band.frame(QRectF(columns[i].x, 3, columns[i].w, 12));
        band.text(cell(i, 3.6, 3.2), QString::fromUtf8(pl[i]), fonts().smallBold, centre).wrap = true;
        // The English caption is stacked under the Polish one and takes its left edge and width,
        // so it is centred in the same cell.
        band.textBelow(QString::fromUtf8(en[i]), reportFont(6), 0.4).align = centre;
    }
    return band;
}

ReportBand detail(int number, const InvoiceLine& line)
{
    ReportBand band(5);
    // The line's amount is added to the report's running, page and group totals during pagination.
    band.amount = line.kwota;
    const QString amount = CurrFormatFromLCID(line.lcid, line.kwota);
    // Unnumbered lines leave the first cell empty.
    if (line.numbered)
        band.text(cell(0), QString::number(number), fonts().body, centre);
    // With a label, the label is drawn in small bold and the title, if any, wraps under it;
    // otherwise the title alone wraps in the cell.
    if (line.label.isEmpty()) {
        band.text(cell(1), line.title, fonts().body).wrap = true;
    } else {
        band.text(cell(1), line.label, fonts().smallBold);
        if (!line.title.isEmpty())
            band.textBelow(line.title, fonts().body, 0.2).wrap = true;
    }
    band.text(cell(2), line.quantity, fonts().body, centre);
    band.text(cell(3), QStringLiteral("szt."), fonts().body, centre);
    // Without a unit price the line's amount fills the unit price cell as well.
    band.text(cell(4), line.unitPrice ? CurrFormatFromLCID(line.lcid, *line.unitPrice) : amount, fonts().body, right);
    band.text(cell(5), amount, fonts().body, right);
    band.text(cell(6), QStringLiteral("zw."), fonts().body, centre);
    band.text(cell(7), CurrFormatFromLCID(line.lcid, Money()), fonts().body, right);
    band.text(cell(8), amount, fonts().body, right);
    // The rule is drawn at the band's top edge, separating this line from the one above.
    band.line(QLineF(0, 0, tableWidth, 0), 0.1);
    return band;
}

ReportBand totals(const InvoicePrint& invoice)
{
    ReportBand band(13);
    const QString total = CurrFormatFromLCID(invoice.totalsLcid, invoice.total);
    const QString zero = CurrFormatFromLCID(invoice.totalsLcid, Money());
    band.line(QLineF(0, 0, tableWidth, 0), 0.1);
    qreal y = 1;
    // The caption box runs from 70 to 108 mm, right-aligned, so it ends just before the net value
    // column at 110 mm.
    band.text(QRectF(70, y, 38, 3.5), QStringLiteral("W tym (In it)"), fonts().bold, right);
    band.text(cell(5, y), total, fonts().body, right);
    band.text(cell(6, y), QStringLiteral("zw."), fonts().body, centre);
    band.text(cell(7, y), zero, fonts().body, right);
    band.text(cell(8, y), total, fonts().body, right);
    y += 5;
    band.text(QRectF(70, y, 38, 3.5), QStringLiteral("Razem (Total)"), fonts().bold, right);
    band.text(cell(5, y), total, fonts().bold, right);
    band.text(cell(7, y), QStringLiteral("0,00 zł"), fonts().bold, right);
    band.text(cell(8, y), total, fonts().bold, right);
    // A thicker rule under the total row, from 108 mm to the table's right edge, 4.4 mm below that
    // row's top.
    band.line(QLineF(108, y + 4.4, tableWidth, y + 4.4), 0.2);
    return band;
}

// A summary row: the Polish caption over the English one, the value beside
// them; a value that wraps makes the row taller.
ReportBand captionBand(const QString& pl, const QString& en, const QString& value, const QFont& valueFont = fonts().body)
{
    ReportBand band(8.5);
    captionRow(band, 0, pl, en, value, valueFont);
    return band;
}

// Summary bands are placed in the order added, after the last detail band.
void addSummary(Report& report, const InvoicePrint& invoice)
{
    report.addSummary(totals(invoice));
    report.addSummary(captionBand(invoice.dueLabel, QStringLiteral("Total Due:"),
                                  CurrFormatFromLCID(invoice.totalsLcid, invoice.total), reportFont(10, true)));
    ReportBand words(8.5);
    captionRow(words, 0, QStringLiteral("Słownie:"), QStringLiteral("In words:"), invoice.wordsPl);
    // Stacked under the item added last, the Polish words value at 72 mm, so the English words
    // take its left edge and 114 mm width.
    words.textBelow(invoice.wordsEn, fonts().body, 0.5);
    report.addSummary(words);
    report.addSummary(captionBand(QStringLiteral("Konto:"), QStringLiteral("account:"), invoice.account, fonts().bold));
    report.addSummary(captionBand(QStringLiteral("Wpłacono/pozostało:"), QStringLiteral("Total Due:"), invoice.paidLeft));
    // The SWIFT line is stacked under the bank line and so shares its 72 mm left edge.
    if (invoice.bankLines) {
        ReportBand bank(9);
        bank.text(QRectF(72, 0, 114, 3.5), invoice.seller.bank, fonts().body).wrap = true;
        bank.textBelow(invoice.seller.swift, fonts().body, 0.5);
        report.addSummary(bank);
    }
    ReportBand vat(10);
    vat.text(QRectF(0, 0, 70, 3.5), QStringLiteral("Podstawa do zwolnienia z VAT:"), fonts().bold);
    vat.text(QRectF(72, 0, 114, 3.5), QStringLiteral("Przepis art. 43 ust. 1 pkt 26 Ustawy z 11 marca 2004 o podatku od towarów i usług."), fonts().body)
        .wrap = true;
    report.addSummary(vat);

    // Two 88 mm columns, at 0 and 98 mm: the issuer's name under the left captions, a dotted line
    // for a signature under the right ones.
    ReportBand signatures(22);
    const qreal y = 6;
    signatures.text(QRectF(0, y, 88, 3.5), QStringLiteral("Osoba upoważniona do wystawienia faktury "), fonts().bold, centre);
    signatures.text(QRectF(0, y + 3.6, 88, 3), QStringLiteral("(Person authorized to issue an invoice)"), fonts().small, centre);
    signatures.text(QRectF(0, y + 9, 88, 4), invoice.issuer, fonts().body, centre);
    signatures.text(QRectF(98, y, 88, 3.5), QStringLiteral("Osoba upoważniona do odbioru faktury "), fonts().bold, centre);
    signatures.text(QRectF(98, y + 3.6, 88, 3), QStringLiteral(" (Person authorized to receive the invoice)"), fonts().small, centre);
    signatures.text(QRectF(98, y + 9, 88, 4), QStringLiteral("..............................................................."), fonts().body,
                    centre);
    report.addSummary(signatures);
}

ReportBand pageFooter(const InvoiceSeller& s)
{
    ReportBand band;
    band.line(QLineF(0, 0, tableWidth, 0), 0.1);
    band.text(QRectF(0, 1, tableWidth, 3), s.rejestr, fonts().small, centre).wrap = true;
    // A number that is not configured prints no label either.
    const auto labelled = [](const char* label, const QString& value) {
        // A blank or whitespace-only value yields an empty string, which the loop below skips
        // together with any other empty line.
        return value.trimmed().isEmpty() ? QString() : QString::fromUtf8(label) + value;
    };
    for (const QString& line : {s.nazwa, s.adres, labelled("NIP: ", s.nip), s.kontakt, s.www, labelled("REGON: ", s.regon)}) {
        if (line.isEmpty())
            continue;
        // Each line is stacked under the one before it, the first under the registration text.
        ReportItem& item = band.textBelow(line, fonts().small);
        item.align = centre;
    }
    return band;
}
}

Report invoiceReport(const InvoicePrint& invoice)
{
    Report report;
    report.setTitle(invoice.titleLine);
    report.setPageHeader(pageHeader(invoice));
    report.addHeading(heading(invoice));
    // Passed false, the parties band is placed on the first page only, while the other headings
    // follow the report's default.
    report.addHeading(parties(invoice), false);
    report.addHeading(columnHeadings());
    int number = 0;
    for (const InvoiceLine& line : invoice.lines)
        report.addDetail(detail(line.numbered ? ++number : number, line));
    addSummary(report, invoice);
    report.setPageFooter(pageFooter(invoice.seller));
    return report;
}

QByteArray invoicePdf(const InvoicePrint& invoice)
{
    return reportPdfBytes(invoiceReport(invoice));
}
