/*
 * Builds the printable form of a stored pro-forma in the invoice layout. gatherProForma first
 * fills in a missing payment term, then reads the row and its lines through ProForma, turns each
 * party into heading and address lines with partyOf, and copies the lines with quantity, unit
 * price and value. It sums the total from those lines and formats every amount in the pro-forma's
 * currency.
 */
#include "core/invoicing/proforma_print.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/invoicing/invoice_rules.h"
#include "core/invoicing/proforma.h"
#include "core/util/amount_in_words.h"
#include "core/util/polish_dates.h"

namespace {
InvoiceParty partyOf(const ProFormaParty& p)
{
    InvoiceParty party;
    party.heading = translatedRoleHeading(p.tytul);
    const QString nip = p.block.nip.trimmed();
    // The postcode and city share one trimmed line. A blank NIP still appends an empty line, so
    // every party has the same four lines.
    party.lines << p.block.nazwa << p.block.adres << (p.block.kod + QLatin1Char(' ') + p.block.miasto).trimmed()
                << (nip.isEmpty() ? QString() : QStringLiteral("NIP: ") + nip);
    return party;
}
}

InvoicePrint gatherProForma(Database& db, qint64 idfp, const QString& displayName, const InvoiceSeller& seller)
{
    // The missing term is written before the read, so the due date in the payment text is computed
    // from 7 days, as the stored row now says.
    db.exec(QStringLiteral("update FakturaPro set Termin=7 where idfp= :f and Termin is null"), {{QStringLiteral("f"), idfp}});
    const std::optional<ProFormaRow> row = ProForma(db, displayName).get(idfp);
    if (!row)
        throw InvoiceRefused(QStringLiteral("Nie ma faktury pro-forma o numerze %1.").arg(idfp));
    const ProFormaFields& f = row->fields;

    InvoicePrint print;
    print.seller = seller;
    print.fullNumber = row->numerFull;
    print.titleLine = QStringLiteral("Faktura proforma numer: ") + row->numerFull;
    print.placeAndDate = seller.miasto + QStringLiteral(", ") + DateInWords(f.data) + QStringLiteral(" r.");
    print.deliveryDate = DateInWords(f.data) + QStringLiteral(" r.");
    print.paymentMethod = proFormaPaymentText(f.sposob, f.termin, f.data);
    print.buyer = partyOf(f.first);
    // The second party is printed only when its name is not blank after trimming; otherwise the
    // buyer stands alone.
    print.payerAndRecipient = !f.second.block.nazwa.trimmed().isEmpty();
    if (print.payerAndRecipient)
        print.recipient = partyOf(f.second);
    for (const ProFormaLine& l : f.lines) {
        InvoiceLine line;
        line.title = l.opis;
        line.kwota = l.wartosc;
        line.lcid = f.lcid;
        line.quantity = QString::number(l.ilosc);
        line.unitPrice = l.kwota;
        print.lines << line;
        // The printed total is summed from the line values shown, not taken from the row's stored
        // value.
        print.total += l.wartosc;
    }
    print.totalsLcid = f.lcid;
    // Nothing counts as paid on a pro-forma, so the paid part is always zero, shown over the
    // total.
    print.paidLeft = CurrFormatFromLCID(f.lcid, Money()) + QLatin1Char('/') + CurrFormatFromLCID(f.lcid, print.total);
    print.wordsPl = liczbanaslownie(print.total, currencyWordForLcid(f.lcid));
    print.wordsEn = amountInWordsEnglish(print.total);
    print.account = f.rachunek;
    print.issuer = displayName;
    return print;
}
