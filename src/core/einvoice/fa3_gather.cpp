/*
 * Builds the FA(3) structured invoice of one payment and writes it to a file. gatherFa3 first
 * checks the payment, its documents and its charges. It then fills the parties, seller and payment
 * data and asks fa3Problems about them before calling gatherInvoice. Only after that does it take
 * the printed invoice's date, number and lines and check the whole invoice again. writeFa3 repeats
 * the checks on the invoice it is given, then produces the XML, optionally validates it, and
 * writes the file.
 */
#include "core/einvoice/fa3_gather.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/data/settings.h"
#include "core/einvoice/fa3_schema.h"
#include "core/invoicing/document_kinds.h"
#include "core/invoicing/invoice_print.h"
#include "core/util/clock.h"
#include "core/util/private_files.h"

namespace {
struct PartyRow {
    bool found = false;
    Fa3Party party;
    QString nipAsTyped;
};

// Reads one payer row; when the id has no row, found stays false and the party stays empty. The
// second address line is code and city run through simplified(), so an empty code gives
// "Warszawa", not " Warszawa".
PartyRow readParty(Database& db, qint64 id)
{
    PartyRow r;
    Query q = db.query(QStringLiteral("select nazwa, adres, kod, miasto, nip from platnicy where idplatnika= :p"));
    q.bind(QStringLiteral("p"), id).exec();
    if (!q.next())
        return r;
    r.found = true;
    r.nipAsTyped = q.text(QStringLiteral("nip")).trimmed();
    r.party = {nipDigits(r.nipAsTyped), q.text(QStringLiteral("nazwa")).simplified(), q.text(QStringLiteral("adres")),
               (q.text(QStringLiteral("kod")) + QLatin1Char(' ') + q.text(QStringLiteral("miasto"))).simplified()};
    return r;
}

// Matches the lowered method text, checking cash words first: "gotówka lub karta" gives 1, "Karta
// płatnicza" gives 2, and anything else, such as "Przelew", gives 6.
int paymentForm(const QString& sposob)
{
    const QString s = sposob.toLower();
    if (s.contains(QStringLiteral("gotów")) || s.contains(QStringLiteral("gotow")))
        return 1;
    if (s.contains(QStringLiteral("kart")))
        return 2;
    return 6;
}
}

Fa3Gathered gatherFa3(Database& db, qint64 idw)
{
    Fa3Gathered result;
    QStringList& problems = result.problems;
    Query p = db.query(QStringLiteral("select w.IDStudenta, w.DataZaplaty, w.Sposob, w.idplatnika, w.idodbiorcy, w.lcid, s.Imie, s.Nazwisko, "
                                      "s.AdresZameldowania, s.KodZameldowania, s.MiastoZameldowania from wplaty w "
                                      "inner join studenci s on s.ID=w.IDStudenta where w.IDW= :w"));
    p.bind(QStringLiteral("w"), idw).exec();
    // No row means the payment id does not exist, or its student row is missing, since the join is
    // inner.
    if (!p.next()) {
        problems << QStringLiteral("nie ma wpłaty o numerze %1").arg(idw);
        return result;
    }
    bool invoice = false, note = false;
    {
        Query d = db.query(QStringLiteral("select status from faktury where IDWplaty= :w"));
        d.bind(QStringLiteral("w"), idw).exec();
        // A payment may have several documents. It qualifies once any of them is an invoice;
        // `note` only chooses the refusal message.
        while (d.next()) {
            const DocumentKind k = kindOfStatus(d.text(QStringLiteral("status")));
            invoice = invoice || k == DocumentKind::Invoice;
            note = note || k == DocumentKind::Note || k == DocumentKind::Credit;
        }
    }
    if (!invoice) {
        problems << (note ? QStringLiteral("dokument wpłaty jest notą, a nie fakturą; noty nie mają postaci FA(3)")
                          : QStringLiteral("wpłata nie ma faktury"));
        return result;
    }
    if (normaliseLcid(p.value(QStringLiteral("lcid"))) != 1045)
        problems << QStringLiteral("wpłata nie jest w złotych");
    {
        Query c = db.query(QStringLiteral("select Kwota, lcid, ZaCo from obciazenia where IDW= :w"));
        c.bind(QStringLiteral("w"), idw).exec();
        while (c.next()) {
            // The currency message is added only once, whether it is the payment or any of its
            // charges that is not in złoty (1045).
            if (normaliseLcid(c.value(QStringLiteral("lcid"))) != 1045 && !problems.contains(QStringLiteral("wpłata nie jest w złotych")))
                problems << QStringLiteral("wpłata nie jest w złotych");
            const Money k = c.money(QStringLiteral("Kwota"));
            // Whole grosze need Money units that are a multiple of 100. The message prints four
            // decimals so the extra fraction shows.
            if (k.units() % 100 != 0)
                problems << QStringLiteral("kwota obciążenia \"%1\" (%2) nie jest w pełnych groszach").arg(c.text(QStringLiteral("ZaCo")), k.toDecimalString(4));
        }
    }

    Fa3Invoice inv;
    inv.idw = idw;
    const qint64 idplatnika = p.toInt64(QStringLiteral("idplatnika")), idodbiorcy = p.toInt64(QStringLiteral("idodbiorcy"));
    // With a payer, its platnicy row is the buyer. Without one, the student is the buyer, with no
    // tax number, so the XML gets BrakID.
    if (idplatnika > 0) {
        const PartyRow r = readParty(db, idplatnika);
        if (!r.found)
            problems << QStringLiteral("płatnik %1 nie istnieje").arg(idplatnika);
        inv.buyer = r.party;
    } else {
        inv.buyer = {QString(), (p.text(QStringLiteral("Imie")) + QLatin1Char(' ') + p.text(QStringLiteral("Nazwisko"))).simplified(),
                     p.text(QStringLiteral("AdresZameldowania")),
                     (p.text(QStringLiteral("KodZameldowania")) + QLatin1Char(' ') + p.text(QStringLiteral("MiastoZameldowania"))).simplified()};
    }
    if (idodbiorcy > 0) {
        const PartyRow r = readParty(db, idodbiorcy);
        if (!r.found)
            problems << QStringLiteral("odbiorca %1 nie istnieje").arg(idodbiorcy);
        // A recipient id with no row still sets an empty recipient; the problem already recorded
        // stops the gathering before the XML.
        inv.recipient = r.party;
    }
    const InvoiceSeller seller = InvoiceSeller::fromSettings();
    inv.seller = {nipDigits(seller.nip), seller.nazwa.simplified(), seller.adres, QString()};
    inv.p1m = seller.miasto;
    inv.p19a = Settings::text(QStringLiteral("einvoice/podstawaZwolnienia"), defaultExemptionBasis);
    inv.paymentForm = paymentForm(p.text(QStringLiteral("Sposob")));
    inv.p6 = inv.paidOn = p.date(QStringLiteral("DataZaplaty"));
    inv.created = Clock::now();

    // Every refusal the data allows comes before the printed invoice's data
    // is gathered, since that fixes the issue date.
    for (const QString& own : fa3Problems([&] {
             // The probe gets a single "-" line, "-" as number and the sale date as issue date.
             // fa3Problems therefore reports only what the data known so far lacks. Messages
             // already in the list are skipped.
             Fa3Invoice probe = inv;
             probe.lines = {{QStringLiteral("-"), Money()}};
             probe.p1 = probe.p6;
             probe.p2 = QStringLiteral("-");
             return probe;
         }()))
        if (!problems.contains(own))
            problems << own;
    if (!problems.isEmpty())
        return result;

    try {
        InvoicePrintOptions options;
        options.login = QStringLiteral("FA(3)");
        // gatherInvoice may throw InvoiceRefused. Since problems is empty at this point, its
        // message becomes the only problem.
        const InvoicePrint print = gatherInvoice(db, idw, options, seller);
        inv.p1 = print.issued.date();
        inv.p2 = print.fullNumber;
        for (const InvoiceLine& l : print.lines)
            inv.lines.append({l.title, l.kwota});
        // Both totals take the printed total. The final fa3Problems call refuses the invoice if
        // that total differs from the sum of the lines.
        inv.p15 = print.total;
        inv.p13_7 = print.total;
    } catch (const InvoiceRefused& e) {
        problems << e.message();
        return result;
    }
    // This replaces the list, which is empty here. The invoice is returned only when the full
    // check passes.
    problems = fa3Problems(inv);
    if (problems.isEmpty())
        result.invoice = inv;
    return result;
}

QString writeFa3(const Fa3Invoice& invoice, const QString& file, bool validate)
{
    // The checks run again because the invoice may come from any caller. The order is: own checks,
    // XML, optional schema validation, then the file, whose failure text is returned as is.
    if (const QStringList problems = fa3Problems(invoice); !problems.isEmpty())
        return problems.join(QStringLiteral("; "));
    const QByteArray xml = fa3Xml(invoice);
    if (validate)
        if (const QString failure = validateFa3(xml); !failure.isEmpty())
            return QStringLiteral("plik nie jest zgodny ze schematem FA(3): ") + failure;
    return writePrivateFile(file, xml);
}
