/*
 * Turns a period's student payments into an XML sales-invoice export for an accounting system, and
 * gives the list of those payments for display. The writer first reads and checks the export
 * template, then loads payments, invoices, charges and payers with one query per table. It then
 * sorts each payment into those it can write and those it leaves out, recording a reason for each
 * one left out. A dry run stops there and reports counts, the total and the article titles that
 * would be new. Otherwise it builds one invoice row per payment, followed by the article list, one
 * settlement row and a closing block, encodes the text as the template declares, and writes the
 * file.
 */
#include "core/documents/accounting_export.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/data/settings.h"
#include "core/documents/accounting_export_sections.h"
#include "core/documents/articles.h"
#include "core/documents/windows1250_xml.h"
#include "core/documents/xml_line.h"
#include "core/invoicing/document_kinds.h"
#include "core/util/clock.h"
#include "core/util/private_files.h"
#include "core/util/program_folder.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {
// Contact numbers of the file are the row's key plus an offset per role;
// a key of this size or more would land in the next role's range.
constexpr qint64 contactRange = 100000;

// The period's payments: issue date in range, or no issue date and the
// payment date in range. Written as two ranges so that both date indexes serve.
const QString periodCondition = QStringLiteral(
    "((w.DataWystawieniaFaktury >= :d1 and w.DataWystawieniaFaktury < :d2) or "
    "(w.DataWystawieniaFaktury is null and w.DataZaplaty >= :d1 and w.DataZaplaty < :d2))");

// One payment as the export's list shows it.
ExportListRow listRow(const Query& q)
{
    // Reads columns by name, so the list query and the writer's payment query must both select
    // these columns under these names; lcid goes through normaliseLcid before any currency check.
    ExportListRow r;
    r.idw = q.toInt64(QStringLiteral("IDW"));
    r.zaCo = q.text(QStringLiteral("ZaCo"));
    r.dataWystawienia = q.dateTime(QStringLiteral("DataWystawieniaFaktury"));
    r.kwota = q.money(QStringLiteral("Kwota"));
    r.lcid = normaliseLcid(q.value(QStringLiteral("lcid")));
    r.dataZaplaty = q.date(QStringLiteral("DataZaplaty"));
    r.imie = q.text(QStringLiteral("Imie"));
    r.nazwisko = q.text(QStringLiteral("Nazwisko"));
    r.numerAlbumu = q.text(QStringLiteral("NumerAlbumu"));
    r.numerUmowy = q.text(QStringLiteral("NumerUmowy"));
    return r;
}

// An invalid or null date gives an empty string, so a missing date becomes an empty attribute
// rather than a formatted invalid value.
QString day(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Keeps only digit characters, e.g. "123-456-78-90" becomes "1234567890"; it is applied to the
// seller's NIP setting.
QString digitsOnly(const QString& text)
{
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

// One side of an invoice, receiver or buyer, as written into a row; id already includes the role's
// offset, so it is the contact number used in the file.
struct Party {
    QString name, street, postcode, city;
    qint64 id = 0;
};

// One row of platnicy, kept in a hash keyed by idplatnika and used for both payer and recipient
// lookups.
struct PayerRow {
    QString nazwa, adres, kod, miasto;
};

// One charge of a payment. lcid defaults to 1045, which isoCurrency maps to PLN. title is the key
// used to find the charge's article.
struct Charge {
    Money kwota;
    int lcid = 1045;
    QString title;
};

// Summary of a payment's faktury rows. numer and ktoWys come from the first invoice-kind row in
// IDFaktury order. The flags record whether any correction, note or credit row exists.
struct Invoice {
    int numer = 0;
    QString ktoWys;
    bool found = false;
    bool corrected = false;
    bool note = false;
};

// A payment with the ids and the student's registered address; the address is used for a party
// whenever the payer or recipient id is 0.
struct PaymentRow {
    ExportListRow list;
    qint64 studentId = 0;
    qint64 idplatnika = 0, idodbiorcy = 0;
    QDate data;
    QString adres, kod, miasto;
};

// text is the decoded template with trailing whitespace removed. windows1250 chooses how the
// output is encoded. eol is the line separator that joins output lines. A non-empty failure means
// the export must not go on.
struct Template {
    QString text;
    bool windows1250 = true;
    QString eol = QStringLiteral("\n");
    QString failure;
};

// Reads the template from the program folder and rejects it when it is missing or unreadable,
// lacks an encoding declaration, uses an encoding other than Windows-1250 or UTF-8, already holds
// a sales section, lacks the root elements, or does not parse once closed.
Template readTemplate()
{
    Template t;
    const QString path = programFolder() + exportTemplateName;
    QFile file(path);
    if (!file.exists()) {
        t.failure = QStringLiteral("Brak pliku szablonu eksportu %1.").arg(path);
        return t;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        t.failure = QStringLiteral("Nie można odczytać pliku szablonu eksportu %1: %2").arg(path, file.errorString());
        return t;
    }
    const QByteArray bytes = file.readAll();
    const auto damaged = [&](const QString& why) { t.failure = QStringLiteral("Plik szablonu eksportu %1 jest uszkodzony: %2.").arg(path, why); };
    // Captures the encoding value of an XML declaration at the very start, with leading whitespace
    // allowed. Only the first 200 bytes are read as Latin-1, which is enough for an ASCII
    // declaration.
    static const QRegularExpression declaration(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"));
    const auto m = declaration.match(QString::fromLatin1(bytes.left(200)));
    if (!m.hasMatch()) {
        damaged(QStringLiteral("nie zaczyna się deklaracją XML z kodowaniem"));
        return t;
    }
    // Lower-cased before comparing, so "Windows-1250" and "CP1250" are accepted as well.
    const QString encoding = m.captured(1).toLower();
    if (encoding == QLatin1String("windows-1250") || encoding == QLatin1String("cp1250")) {
        t.text = Windows1250::decode(bytes);
    } else if (encoding == QLatin1String("utf-8")) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        t.text = decoder(bytes);
        if (decoder.hasError()) {
            damaged(QStringLiteral("treść nie jest w kodowaniu UTF-8"));
            return t;
        }
        t.windows1250 = false;
    } else {
        damaged(QStringLiteral("kodowanie %1 nie jest obsługiwane (oczekiwano Windows-1250)").arg(m.captured(1)));
        return t;
    }
    // The export appends its own FAKTURY_SPRZEDAZY section, so a template that already contains
    // one would produce two.
    if (t.text.contains(QStringLiteral("<FAKTURY_SPRZEDAZY"))) {
        damaged(QStringLiteral("zawiera już sekcję FAKTURY_SPRZEDAZY"));
        return t;
    }
    if (!t.text.contains(QStringLiteral("<RAKS_R3")) || !t.text.contains(QStringLiteral("<EXPORT"))) {
        damaged(QStringLiteral("brak elementów RAKS_R3 i EXPORT"));
        return t;
    }
    // The template must be the opening of a well-formed file: closed here
    // the way the export closes it, it has to read as XML.
    QString probe = t.text;
    // Drops everything up to and including the first "?>", i.e. the declaration, before the
    // already decoded text is handed to the reader.
    probe.remove(0, probe.indexOf(QStringLiteral("?>")) + 2);
    // The probe is closed with the same two tags the writer appends at the end, so a template that
    // passes here yields a root structure that closes correctly.
    QXmlStreamReader reader(probe + QStringLiteral("</EXPORT></RAKS_R3>"));
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        damaged(QStringLiteral("niepoprawny XML (wiersz %1: %2)").arg(reader.lineNumber()).arg(reader.errorString()));
        return t;
    }
    // One CRLF anywhere in the template makes the whole output use CRLF; otherwise lines are
    // joined with LF.
    if (t.text.contains(QStringLiteral("\r\n")))
        t.eol = QStringLiteral("\r\n");
    // Trailing whitespace is removed so that the first appended line follows the template's last
    // tag after exactly one separator.
    while (!t.text.isEmpty() && t.text.back().isSpace())
        t.text.chop(1);
    return t;
}

// d2 is the day after the last day and is used with "<", so timestamps at any time on the last day
// still count; a period ending on the 31st binds d2 to the 1st of the next month.
void bindPeriod(Query& q, const QDate& from, const QDate& to)
{
    q.bind({{QStringLiteral("d1"), from}, {QStringLiteral("d2"), to.addDays(1)}});
}
}

// Formats with four decimals, strips trailing zeros and then a bare trailing dot, and uses a comma
// as the separator. For example 12.5000 becomes "12,5", and 100.0000 becomes "100." and then
// "100"; the zero loop stops at the dot, so integer zeros stay. A result of "-0" is written as
// "0".
QString exportAmount(const Money& amount)
{
    QString t = amount.toDecimalString(4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// An lcid below 100 is treated as 1045. An unknown code returns "lcid N" rather than an ISO code,
// so it only suits messages.
QString isoCurrency(int lcid)
{
    switch (lcid < 100 ? 1045 : lcid) {
    case 1045: return QStringLiteral("PLN");
    case 1031: return QStringLiteral("EUR");
    case 1033: return QStringLiteral("USD");
    case 2057: return QStringLiteral("GBP");
    default: return QStringLiteral("lcid %1").arg(lcid);
    }
}


// Uses the same period condition and ordering as the writer, so the list shows the payments the
// writer will consider, in the same order.
QList<ExportListRow> accountingExportList(Database& db, const QDate& from, const QDate& to)
{
    QList<ExportListRow> rows;
    Query q = db.query(QStringLiteral("select w.IDW, w.ZaCo, w.DataWystawieniaFaktury, w.Kwota, w.lcid, w.DataZaplaty, "
                                      "s.Imie, s.Nazwisko, s.NumerAlbumu, s.NumerUmowy from wplaty w inner join studenci s on s.ID=w.IDStudenta where ")
                       + periodCondition + QStringLiteral(" order by coalesce(w.DataWystawieniaFaktury, w.DataZaplaty), w.IDW"));
    bindPeriod(q, from, to);
    q.exec();
    while (q.next())
        rows << listRow(q);
    return rows;
}

// Every early return carries a non-empty failure. A dry run returns before any articles are
// created or any file is written. A write failure clears content, and file is set only after a
// successful write.
AccountingExport writeAccountingExport(Database& db, const QDate& from, const QDate& to, const QString& target, bool dryRun)
{
    AccountingExport result;
    // A problem reported by periodProblem stops the export before the template is read or any
    // query runs.
    if (const QString p = periodProblem(from, to); !p.isEmpty()) {
        result.failure = p;
        return result;
    }
    const Template tpl = readTemplate();
    if (!tpl.failure.isEmpty()) {
        result.failure = tpl.failure;
        return result;
    }

    // Every table is read once for the whole period, never row by row.
    QList<PaymentRow> payments;
    {
        // The ordering by issue date, or payment date when there is no issue date, then IDW,
        // becomes the order of the invoice rows and their ID numbering.
        Query q = db.query(QStringLiteral("select w.IDW, w.IDStudenta, w.ZaCo, w.Data, w.DataWystawieniaFaktury, w.Kwota, w.lcid, w.DataZaplaty, "
                                          "w.idplatnika, w.idodbiorcy, s.Imie, s.Nazwisko, s.NumerAlbumu, s.NumerUmowy, s.AdresZameldowania, "
                                          "s.KodZameldowania, s.MiastoZameldowania from wplaty w inner join studenci s on s.ID=w.IDStudenta where ")
                           + periodCondition + QStringLiteral(" order by coalesce(w.DataWystawieniaFaktury, w.DataZaplaty), w.IDW"));
        bindPeriod(q, from, to);
        q.exec();
        while (q.next()) {
            PaymentRow p;
            p.list = listRow(q);
            p.studentId = q.toInt64(QStringLiteral("IDStudenta"));
            p.idplatnika = q.toInt64(QStringLiteral("idplatnika"));
            p.idodbiorcy = q.toInt64(QStringLiteral("idodbiorcy"));
            p.data = q.date(QStringLiteral("Data"));
            p.adres = q.text(QStringLiteral("AdresZameldowania"));
            p.kod = q.text(QStringLiteral("KodZameldowania"));
            p.miasto = q.text(QStringLiteral("MiastoZameldowania"));
            payments << p;
        }
    }
    QHash<qint64, Invoice> invoices;
    {
        // Invoices are limited by joining to payments of the same period, and ordered by IDFaktury
        // so that the earliest invoice-kind row of a payment is the one kept.
        Query q = db.query(QStringLiteral("select f.IDWplaty, f.Numer, f.KtoWys, f.status from faktury f inner join wplaty w on w.IDW=f.IDWplaty where ")
                           + periodCondition + QStringLiteral(" order by f.IDFaktury"));
        bindPeriod(q, from, to);
        q.exec();
        while (q.next()) {
            // operator[] creates an entry for every kind of row, so a payment that has only a note
            // ends up with found false and note true, which picks its leave-out reason.
            Invoice& inv = invoices[q.toInt64(QStringLiteral("IDWplaty"))];
            const DocumentKind kind = kindOfStatus(q.text(QStringLiteral("status")));
            if (kind == DocumentKind::Invoice && !inv.found) {
                inv.found = true;
                inv.numer = q.toInt(QStringLiteral("Numer"));
                inv.ktoWys = q.text(QStringLiteral("KtoWys"));
            } else if (kind == DocumentKind::Correction) {
                // A correction is only flagged; the number written is still that of the first
                // invoice, and a warning says so later.
                inv.corrected = true;
            } else if (kind == DocumentKind::Note || kind == DocumentKind::Credit) {
                inv.note = true;
            }
        }
    }
    QHash<qint64, QList<Charge>> charges;
    {
        // Ordered by IDW and IDObciazenia, so a payment's charges keep a stable order that the
        // item numbering follows.
        Query q = db.query(QStringLiteral("select o.IDW, o.Kwota, o.lcid, o.ZaCo, o.TytulFaktura from obciazenia o inner join wplaty w on w.IDW=o.IDW where ")
                           + periodCondition + QStringLiteral(" order by o.IDW, o.IDObciazenia"));
        bindPeriod(q, from, to);
        q.exec();
        while (q.next()) {
            // An empty TytulFaktura falls back to ZaCo, and that title decides which article the
            // charge is written under.
            const QString title = q.text(QStringLiteral("TytulFaktura")).isEmpty() ? q.text(QStringLiteral("ZaCo")) : q.text(QStringLiteral("TytulFaktura"));
            charges[q.toInt64(QStringLiteral("IDW"))].append({q.money(QStringLiteral("Kwota")), normaliseLcid(q.value(QStringLiteral("lcid"))), title});
        }
    }
    QHash<qint64, PayerRow> payers;
    {
        // All payers are read with no period filter because both the payer and the recipient ids
        // are looked up in this one hash.
        Query q = db.query(QStringLiteral("select idplatnika, nazwa, adres, kod, miasto from platnicy"));
        q.exec();
        while (q.next())
            payers.insert(q.toInt64(QStringLiteral("idplatnika")),
                          {q.text(QStringLiteral("nazwa")), q.text(QStringLiteral("adres")), q.text(QStringLiteral("kod")), q.text(QStringLiteral("miasto"))});
    }

    // Which payments can be written as they are.
    QList<const PaymentRow*> exported;
    // Distinct charge titles of exported payments, in first-seen order; these are passed to the
    // article step.
    QStringList titles;
    // Ids too large for the contact numbering. They are collected rather than used to leave
    // payments out, because any entry stops the whole export.
    QStringList outOfRange;
    // exported stores pointers into payments, which is not changed after this loop, so the
    // pointers stay valid until the function returns.
    for (const PaymentRow& p : payments) {
        const auto leaveOut = [&](const QString& reason) { result.leftOut.append({p.list.idw, p.list.numerAlbumu, reason}); };
        // value() returns a default Invoice when the payment has no faktury row at all, so found
        // is false and the payment is left out.
        const Invoice inv = invoices.value(p.list.idw);
        if (!inv.found) {
            leaveOut(inv.note ? QStringLiteral("dokumentem wpłaty jest nota, nie faktura") : QStringLiteral("wpłata nie ma faktury"));
            continue;
        }
        // Only payments in złoty are written, since the row declares PLN with a rate of 1.
        if (p.list.lcid != 1045) {
            leaveOut(QStringLiteral("wpłata w walucie innej niż złoty (%1)").arg(isoCurrency(p.list.lcid)));
            continue;
        }
        const QList<Charge> lines = charges.value(p.list.idw);
        Money sum;
        bool foreign = false;
        for (const Charge& c : lines) {
            sum += c.kwota;
            foreign = foreign || c.lcid != 1045;
        }
        if (foreign) {
            leaveOut(QStringLiteral("obciążenia wpłaty są w walucie innej niż złoty"));
            continue;
        }
        // The charges must add up exactly to the payment amount, and a payment with no charges is
        // always left out. Charges of 500 and 300 on a payment of 800 pass; a single 500 on 800 is
        // left out with "500.00" and "800.00" in the reason.
        if (lines.isEmpty() || sum != p.list.kwota) {
            leaveOut(QStringLiteral("suma obciążeń wpłaty (%1) różni się od jej kwoty (%2)")
                         .arg(sum.toDecimalString(2), p.list.kwota.toDecimalString(2)));
            continue;
        }
        // An id of 0 means no payer or recipient, and the student stands in for that party. A
        // non-zero id missing from platnicy leaves the payment out.
        const bool hasPayer = p.idplatnika != 0, hasRecipient = p.idodbiorcy != 0;
        if ((hasPayer && !payers.contains(p.idplatnika)) || (hasRecipient && !payers.contains(p.idodbiorcy))) {
            leaveOut(QStringLiteral("płatnik lub odbiorca wpłaty nie istnieje"));
            continue;
        }
        // Contact numbers are key plus role offset: 100000 and 200000 for the student as receiver
        // and buyer, 300000 and 400000 for a payer. A student id of 100000 would give receiver
        // number 200000, the first buyer-student number, hence the limit.
        if (p.studentId >= contactRange)
            outOfRange << QStringLiteral("student %1").arg(p.studentId);
        if (hasPayer && p.idplatnika >= contactRange)
            outOfRange << QStringLiteral("płatnik %1").arg(p.idplatnika);
        if (hasRecipient && p.idodbiorcy >= contactRange)
            outOfRange << QStringLiteral("odbiorca %1").arg(p.idodbiorcy);
        // A corrected invoice is still exported, with only a warning.
        if (inv.corrected)
            result.warnings << QStringLiteral("Wpłata %1 (album %2) ma korektę faktury; w pliku jest faktura pierwotna.")
                                   .arg(p.list.idw)
                                   .arg(p.list.numerAlbumu);
        // Each title is listed once, however many payments use it.
        for (const Charge& c : lines)
            if (!titles.contains(c.title))
                titles << c.title;
        exported << &p;
    }
    // Returns before ensureArticles, so no article is created and no file is written when any id
    // is out of range.
    if (!outOfRange.isEmpty()) {
        outOfRange.removeDuplicates();
        result.failure = QStringLiteral("Numery kontaktów w pliku pokryłyby się: identyfikatory od %1 wzwyż nie mieszczą się w numeracji "
                                        "systemu księgowego (%2). Plik nie został zapisany.")
                             .arg(contactRange)
                             .arg(outOfRange.join(QStringLiteral(", ")));
        return result;
    }
    // Tells an empty period apart from one where every payment was left out.
    if (exported.isEmpty()) {
        result.failure = payments.isEmpty() ? QStringLiteral("W wybranym okresie nie ma wpłat do eksportu.")
                                            : QStringLiteral("Żadnej wpłaty okresu nie można wyeksportować.");
        return result;
    }

    // The dry run adds nothing. Titles that match no existing article's opis are reported as ones
    // that would be added, and count and total are summed exactly as a real run sums them.
    if (dryRun) {
        QSet<QString> known;
        for (const Article& a : listArticles(db))
            known.insert(a.opis);
        for (const QString& t : titles)
            if (!known.contains(t))
                result.articlesAdded << t;
        for (const PaymentRow* p : exported) {
            ++result.exported;
            result.total += p->list.kwota;
        }
        return result;
    }
    // Called only for a real export. Each charge is later written under the article that byTitle
    // returns for its title.
    const EnsuredArticles articles = ensureArticles(db, titles);
    result.articlesAdded = articles.added;

    // Today's date is used for the added-on date of each invoice and the issue date of each item.
    const QString today = day(Clock::today());
    const QString sellerNip = digitsOnly(Settings::text(QStringLiteral("sprzedawca/nip")));
    const QString sellerName = Settings::text(QStringLiteral("sprzedawca/nazwa"));
    // The second argument of Settings::text serves as the fallback, so the short name falls back
    // to uczelnia/skrot and then to the full seller name.
    const QString sellerShort = Settings::text(QStringLiteral("eksport/nazwaSkrocona"), Settings::text(QStringLiteral("uczelnia/skrot"), sellerName));

    // Output is collected as separate lines and joined with the template's eol at the end.
    QStringList out;
    out << tpl.text << QStringLiteral("<FAKTURY_SPRZEDAZY>");
    // These remember the last payment written and its receiver for the single settlement row.
    // exported is non-empty at this point, so last is set before it is used.
    Party lastR;
    const PaymentRow* last = nullptr;
    // Invoice rows are numbered from 1 in export order.
    int row = 0;
    for (const PaymentRow* p : exported) {
        ++row;
        const QString student = p->list.imie + QLatin1Char(' ') + p->list.nazwisko;
        // A non-zero payer id gives that payer's data; otherwise the student with the registered
        // address. Student 42 with no payer or recipient becomes receiver 100042 and buyer 200042,
        // and recipient payer 7 becomes buyer 400007. Double quotes in the name are turned into
        // apostrophes.
        const auto partyOf = [&](qint64 payerId, qint64 payerOffset, qint64 studentOffset) {
            Party party;
            if (payerId) {
                // The id is known to be in payers, because payments with an unknown payer or
                // recipient were left out above.
                const PayerRow& r = payers[payerId];
                party = {r.nazwa, r.adres, r.kod, r.miasto, payerId + payerOffset};
            } else {
                party = {student, p->adres, p->kod, p->miasto, p->studentId + studentOffset};
            }
            party.name.replace(QLatin1Char('"'), QLatin1Char('\''));
            return party;
        };
        const Party r = partyOf(p->idplatnika, 300000, 100000);
        const Party b = partyOf(p->idodbiorcy, 400000, 200000);
        const Invoice inv = invoices.value(p->list.idw);
        // The number is built with the year of the payment date.
        const QString number = fullNumber(inv.numer, DocumentKind::Invoice, p->list.numerAlbumu, p->list.dataZaplaty.year());
        const QString amount = exportAmount(p->list.kwota);
        // A payment with no issue date uses its payment date as the issue date.
        const QString issued = day(p->list.dataWystawienia.isValid() ? p->list.dataWystawienia.date() : p->list.dataZaplaty);

        // Every text of the row is checked for characters Windows-1250 lacks. Duplicates are
        // removed so that a name shared by receiver and buyer gives only one warning.
        QStringList texts{r.name, r.street, r.postcode, r.city, b.name, b.street, b.postcode, b.city, student};
        for (const Charge& c : charges.value(p->list.idw))
            texts << c.title;
        texts.removeDuplicates();
        for (const QString& text : texts) {
            const QList<char32_t> lacking = Windows1250::missing(text);
            // The warning is given only when the output will be Windows-1250; UTF-8 output can
            // hold any character.
            if (tpl.windows1250 && !lacking.isEmpty()) {
                QStringList chars;
                for (char32_t c : lacking)
                    chars << QString::fromUcs4(&c, 1) + QStringLiteral(" (U+%1)").arg(quint32(c), 4, 16, QLatin1Char('0')).toUpper();
                result.warnings << QStringLiteral("Wpłata %1: znaków %2 nie ma w kodowaniu Windows-1250; zapisano je jako odwołania znakowe (\"%3\").")
                                       .arg(p->list.idw)
                                       .arg(chars.join(QStringLiteral(", ")), text);
            }
        }

        // The invoice header: VAT is 0 and the gross and net values are both the payment amount.
        // Receiver attributes come from r and buyer attributes from b.
        XmlLine doc(QStringLiteral("WIERSZ"));
        doc.attr(QStringLiteral("ID"), QString::number(row))
            .attr(QStringLiteral("NUMER_FS_DO_PA"), {})
            .attr(QStringLiteral("PROCEDURY_VAT"), {})
            .attr(QStringLiteral("MECHANIZM_PODZIELONEJ_PLATNOSCI"), QStringLiteral("0"))
            .attr(QStringLiteral("PODSTAWA_ZWOLNIENIA_Z_VAT"), {})
            .attr(QStringLiteral("GLN_ODBIORCY"), {})
            .attr(QStringLiteral("GLN_NABYWCY"), {})
            .attr(QStringLiteral("ID_RDS"), {})
            .attr(QStringLiteral("ANALITYKA_FK_GRUP_MAG"), {})
            .attr(QStringLiteral("KOD_RODZAJU_TRANSAKCJI"), {})
            .attr(QStringLiteral("ID_RODZAJU_TRANSAKCJI"), QStringLiteral("0"))
            .attr(QStringLiteral("KOD_RODZAJU_TRANSPORTU"), {})
            .attr(QStringLiteral("ID_RODZAJU_TRANSPORTU"), QStringLiteral("0"))
            .attr(QStringLiteral("KOD_WARUNKU_DOSTAWY"), {})
            .attr(QStringLiteral("ID_WARUNKU_DOSTAWY"), QStringLiteral("0"))
            .attr(QStringLiteral("KOD_KRAJU_PRZEZNACZENIA"), {})
            .attr(QStringLiteral("ID_KRAJU_PRZEZNACZENIA"), QStringLiteral("0"))
            .attr(QStringLiteral("DATA_ZMIANY"), {})
            .attr(QStringLiteral("ZMIENIL"), QStringLiteral("ADMIN"))
            .attr(QStringLiteral("DATA_DOPISANIA"), today)
            .attr(QStringLiteral("WYSTAWIL"), inv.ktoWys)
            .attr(QStringLiteral("UWAGI"), {})
            .attr(QStringLiteral("WARTOSC_ZLOTOWKOWA_OPK_KAUCJONOWNYCH"), QStringLiteral("0"))
            .attr(QStringLiteral("WARTOSC_SPRZEDAZY_OPK_KAUCJONOWNYCH"), QStringLiteral("0"))
            .attr(QStringLiteral("WARTOSC_BRUTTO_ZLOTOWKOWA"), amount)
            .attr(QStringLiteral("KWOTA_VAT_ZLOTOWKOWA"), QStringLiteral("0"))
            .attr(QStringLiteral("WARTOSC_NETTO_ZLOTOWKOWA"), amount)
            .attr(QStringLiteral("WARTOSC_BRUTTO_SPRZEDAZY"), amount)
            .attr(QStringLiteral("KWOTA_VAT_SPRZEDAZY"), QStringLiteral("0"))
            .attr(QStringLiteral("WARTOSC_NETTO_SPRZEDAZY"), amount)
            .attr(QStringLiteral("DATA_PLATNOSCI"), day(p->list.dataZaplaty))
            .attr(QStringLiteral("SPOSOB_PLATNOSCI"), QStringLiteral("przelew"))
            .attr(QStringLiteral("ID_SPOSOBU_PLATNOSCI"), {})
            .attr(QStringLiteral("DATA_SPRZEDAZY"), day(p->data))
            .attr(QStringLiteral("SPOSOB_WYLICZANIA_DOKUMENTU"), QStringLiteral("1"))
            .attr(QStringLiteral("KURS_WALUTY_DOKUMENTU"), QStringLiteral("1"))
            .attr(QStringLiteral("MNOZNIK_WALUTY_DOKUMENTU"), QStringLiteral("1"))
            .attr(QStringLiteral("NAZWA_WALUTY_DOKUMENTU"), QStringLiteral("polski złoty"))
            .attr(QStringLiteral("KOD_WALUTY_DOKUMENTU"), QStringLiteral("PLN"))
            .attr(QStringLiteral("ID_WALUTY_DOKUMENTU"), QStringLiteral("0"))
            .attr(QStringLiteral("NUMER_TABELI_KURSOWEJ"), {})
            .attr(QStringLiteral("ID_TABELI_KURSOWEJ"), QStringLiteral("-1"))
            .attr(QStringLiteral("OSOBA_UPOWAZNIONA_DO_ODB_TOWARU"), {})
            .attr(QStringLiteral("NAZWA_RODZAJU_CEN"), QStringLiteral("Cena A"))
            .attr(QStringLiteral("ID_RODZAJU_CEN"), QStringLiteral("2"))
            .attr(QStringLiteral("NAZWA_RODZAJU_RABATU"), {})
            .attr(QStringLiteral("ID_RODZAJU_RABATU"), QStringLiteral("0"))
            .attr(QStringLiteral("NIP_AKWIZYTORA"), {})
            .attr(QStringLiteral("KOD_KRESKOWY_AKWIZYTORA"), {})
            .attr(QStringLiteral("NAZWA_PELNA_AKWIZYTORA"), {})
            .attr(QStringLiteral("NAZWA_SKROCONA_AKWIZYTORA"), {})
            .attr(QStringLiteral("ID_AKWIZYTORA"), {})
            .attr(QStringLiteral("CZY_ODBIORCA_PLATNIKIEM_VAT"), QStringLiteral("False"))
            .attr(QStringLiteral("PANSTWO_ODBIORCY"), QStringLiteral("Polska"))
            .attr(QStringLiteral("MIEJSCOWOSC_ODBIORCY"), r.city)
            .attr(QStringLiteral("KOD_POCZTOWY_ODBIORCY"), r.postcode)
            .attr(QStringLiteral("NR_LOKALU_ODBIORCY"), {})
            .attr(QStringLiteral("NR_DOMU_ODBIORCY"), {})
            .attr(QStringLiteral("ULICA_ODBIORCY"), r.street)
            .attr(QStringLiteral("NIP_ODBIORCY"), {})
            .attr(QStringLiteral("KOD_KRESKOWY_ODBIORCY"), {})
            .attr(QStringLiteral("NAZWA_PELNA_ODBIORCY"), r.name)
            .attr(QStringLiteral("NAZWA_SKROCONA_ODBIORCY"), r.name)
            .attr(QStringLiteral("ID_ODBIORCY"), QString::number(r.id))
            .attr(QStringLiteral("CZY_NABYWCA_PLATNIKIEM_VAT"), QStringLiteral("False"))
            .attr(QStringLiteral("PANSTWO_NABYWCY"), QStringLiteral("Polska"))
            .attr(QStringLiteral("MIEJSCOWOSC_NABYWCY"), b.city)
            .attr(QStringLiteral("KOD_POCZTOWY_NABYWCY"), b.postcode)
            .attr(QStringLiteral("NR_LOKALU_NABYWCY"), {})
            .attr(QStringLiteral("NR_DOMU_NABYWCY"), {})
            .attr(QStringLiteral("ULICA_NABYWCY"), b.street)
            .attr(QStringLiteral("NIP_NABYWCY"), {})
            .attr(QStringLiteral("KOD_KRESKOWY_NABYWCY"), {})
            .attr(QStringLiteral("NAZWA_PELNA_NABYWCY"), b.name)
            .attr(QStringLiteral("NAZWA_SKROCONA_NABYWCY"), b.name)
            .attr(QStringLiteral("ID_NABYWCY"), QString::number(b.id))
            .attr(QStringLiteral("ZAFISKALIZOWANY"), QStringLiteral("False"))
            .attr(QStringLiteral("BLOKADA"), QStringLiteral("1"))
            .attr(QStringLiteral("ANALITYKA_FK"), {})
            .attr(QStringLiteral("ZNACZNIKI"), {})
            .attr(QStringLiteral("SYGNATURA"), {})
            .attr(QStringLiteral("TRANSAKCJA_TROJSTRONNA"), QStringLiteral("False"))
            .attr(QStringLiteral("NAZWA_DOKUMENTU"), QStringLiteral("Faktura VAT"))
            .attr(QStringLiteral("NUMER_DOKUMENTU"), number)
            .attr(QStringLiteral("DATA_WYSTAWIENIA"), issued)
            .attr(QStringLiteral("KOD_DOKUMENTU"), QStringLiteral("FS"))
            .attr(QStringLiteral("RODZAJ_DOK_SPRZEDAZY"), QStringLiteral("FS"))
            .attr(QStringLiteral("KOD_KRESKOWY_SPRZEDAWCY"), {})
            .attr(QStringLiteral("NIP_SPRZEDAWCY"), sellerNip)
            .attr(QStringLiteral("NAZWA_PELNA_SPRZEDAWCY"), sellerName)
            .attr(QStringLiteral("NAZWA_SKROCONA_SPRZEDAWCY"), sellerShort)
            .attr(QStringLiteral("ID_SPRZEDAWCY"), QStringLiteral("-1"))
            .attr(QStringLiteral("ANALITYKA_FK_MAGAZYNU"), {})
            .attr(QStringLiteral("NAZWA_MAGAZYNU"), QStringLiteral("Magazyn 1"))
            .attr(QStringLiteral("NUMER_MAGAZYNU"), QStringLiteral("M1"))
            .attr(QStringLiteral("ID_MAGAZYNU"), QStringLiteral("1"));
        // open() leaves the element open, because the items, rate rows and payment row nest inside
        // it until the "</WIERSZ>" written after them.
        out << doc.open() << QStringLiteral("<POZYCJE>");

        // Item numbering starts again at 1 for each invoice.
        int line = 0;
        for (const Charge& c : charges.value(p->list.idw)) {
            // The item's ID_ARTYKULU is the article's ida plus 100, and both index attributes use
            // the article's indeks.
            const Article& a = articles.byTitle[c.title];
            const QString value = exportAmount(c.kwota);
            XmlLine item(QStringLiteral("WIERSZ"));
            item.attr(QStringLiteral("ID"), QString::number(++line))
                .attr(QStringLiteral("UWAGI"), QStringLiteral("- ") + student)
                .attr(QStringLiteral("NAZWA_RODZAJU_RABATU"), {})
                .attr(QStringLiteral("ID_RODZAJU_RABATU"), QStringLiteral("0"))
                .attr(QStringLiteral("ZNACZNIKI"), {})
                .attr(QStringLiteral("KURS"), QStringLiteral("1"))
                .attr(QStringLiteral("DATA_WYDANIA"), today)
                .attr(QStringLiteral("CECHY"), {})
                .attr(QStringLiteral("PROWIZJA_AKWIZYTORA"), {})
                .attr(QStringLiteral("WAGA_OPAKOWAN"), QStringLiteral("0"))
                .attr(QStringLiteral("WAGA_BRUTTO"), QStringLiteral("0"))
                .attr(QStringLiteral("WAGA_NETTO"), QStringLiteral("0"))
                .attr(QStringLiteral("ILOSC_OPAKOWAN"), QStringLiteral("0"))
                .attr(QStringLiteral("SKROT_OPAKOWANIA"), {})
                .attr(QStringLiteral("ID_OPAKOWANIA"), {})
                .attr(QStringLiteral("NUMER_SERYJNY_SPRZEDAZY"), {})
                .attr(QStringLiteral("NUMER_SERYJNY"), {})
                .attr(QStringLiteral("WARTOSC_BRUTTO_PLN"), value)
                .attr(QStringLiteral("KWOTA_VAT_PLN"), QStringLiteral("0"))
                .attr(QStringLiteral("WARTOSC_NETTO_PLN"), value)
                .attr(QStringLiteral("WARTOSC_BRUTTO"), value)
                .attr(QStringLiteral("KWOTA_VAT"), QStringLiteral("0"))
                .attr(QStringLiteral("WARTOSC_NETTO"), value)
                .attr(QStringLiteral("CENA_ZLOTOWKOWA_BRUTTO"), value)
                .attr(QStringLiteral("CENA_ZLOTOWKOWA_NETTO"), value)
                .attr(QStringLiteral("CENA_BRUTTO_PO_RABACIE"), value)
                .attr(QStringLiteral("TYP_STAWKI_SPRZEDAZY"), QStringLiteral("6"))
                .attr(QStringLiteral("STAWKA_SPRZEDAZY"), QStringLiteral("0"))
                .attr(QStringLiteral("ID_STAWKI_SPRZEDAZY"), QStringLiteral("6"))
                .attr(QStringLiteral("CENA_NETTO_PO_RABACIE"), value)
                .attr(QStringLiteral("RABAT"), QStringLiteral("0"))
                .attr(QStringLiteral("CENA_BRUTTO_PRZED_RABATEM"), value)
                .attr(QStringLiteral("CENA_NETTO_PRZED_RABATEM"), value)
                .attr(QStringLiteral("NAZWA_RODZAJU_CENY_SPRZEDAZY"), QStringLiteral("Cena promocyjna"))
                .attr(QStringLiteral("ID_RODZAJU_CENY_SPRZEDAZY"), QStringLiteral("0"))
                .attr(QStringLiteral("ILOSC"), QStringLiteral("1"))
                .attr(QStringLiteral("WSPOLCZYNNIK_JEDNOSTEK"), QStringLiteral("1"))
                .attr(QStringLiteral("NAZWA_JEDNOSTKI_MIARY"), QStringLiteral("Sztuka"))
                .attr(QStringLiteral("SKROT_JEDNOSTKI_MIARY"), QStringLiteral("szt."))
                .attr(QStringLiteral("ID_JEDNOSTKI_MIARY"), QStringLiteral("1"))
                .attr(QStringLiteral("NAZWA_WG_PLATNIKA"), c.title)
                .attr(QStringLiteral("INDEKS_WG_PLATNIKA"), a.indeks)
                .attr(QStringLiteral("TYP_ARTYKULU"), QStringLiteral("Usługa"))
                .attr(QStringLiteral("INDEKS_ARTYKULU"), a.indeks)
                .attr(QStringLiteral("ID_ARTYKULU"), QString::number(a.ida + 100))
                .attr(QStringLiteral("ID_WZ"), {});
            // Each item is written as a self-closed element.
            out << item.empty();
        }
        // One rate row carries the whole amount at a VAT of 0; the same row is written under both
        // rate sections.
        XmlLine rate(QStringLiteral("WIERSZ"));
        rate.attr(QStringLiteral("WARTOSC_BRUTTO_PLN"), amount)
            .attr(QStringLiteral("KWOTA_VAT_PLN"), QStringLiteral("0"))
            .attr(QStringLiteral("WARTOSC_NETTO_PLN"), amount)
            .attr(QStringLiteral("WARTOSC_BRUTTO"), amount)
            .attr(QStringLiteral("KWOTA_VAT"), QStringLiteral("0"))
            .attr(QStringLiteral("WARTOSC_NETTO"), amount)
            .attr(QStringLiteral("TYP_STAWKI_VAT"), QStringLiteral("6"))
            .attr(QStringLiteral("STAWKA_VAT"), QStringLiteral("0"))
            .attr(QStringLiteral("ID_STAWKI_VAT"), QStringLiteral("6"));
        // A single payment row for the whole amount on the payment date.
        XmlLine pay(QStringLiteral("WIERSZ"));
        pay.attr(QStringLiteral("UWAGI"), {})
            .attr(QStringLiteral("DATA_PLATNOSCI"), day(p->list.dataZaplaty))
            .attr(QStringLiteral("ID_SPOSOBU_PLATNOSCI"), {})
            .attr(QStringLiteral("ZNACZNIKI"), {})
            .attr(QStringLiteral("KOD_WALUTY"), QStringLiteral("PLN"))
            .attr(QStringLiteral("WARTOSC_WAL"), QStringLiteral("0"))
            .attr(QStringLiteral("WARTOSC_PLN"), amount)
            .attr(QStringLiteral("ID_ROZRACHUNKU"), QStringLiteral("20562"))
            .attr(QStringLiteral("ID_METODY_PLATNOSCI"), QStringLiteral("1"))
            .attr(QStringLiteral("ID_KONTAKTU"), QStringLiteral("2157"));
        out << QStringLiteral("</POZYCJE>") << QStringLiteral("<WARTOSCI_W_STAWKACH>") << rate.empty() << QStringLiteral("</WARTOSCI_W_STAWKACH>")
            << QStringLiteral("<WARTOSCI_W_STAWKACH_PO_ZALICZKACH>") << rate.empty() << QStringLiteral("</WARTOSCI_W_STAWKACH_PO_ZALICZKACH>")
            << QStringLiteral("<PLATNOSCI>") << pay.empty() << QStringLiteral("</PLATNOSCI>") << QStringLiteral("</WIERSZ>");
        // Count and total include only payments actually written as rows.
        ++result.exported;
        result.total += p->list.kwota;
        lastR = r;
        last = p;
    }
    // The article list is read after ensureArticles, so it includes the articles this run added.
    out << QStringLiteral("</FAKTURY_SPRZEDAZY>") << QStringLiteral("<ARTYKULY>");
    for (const Article& a : listArticles(db))
        out << articleGroup(a);
    out << QStringLiteral("</ARTYKULY>") << QStringLiteral("<ROZRACHUNKI>");
    {
        // The settlement row is written once, for the last exported payment only; its contact
        // number is that payment's receiver number plus 200, e.g. 100042 gives 100242.
        const QString contact = QString::number(lastR.id + 200);
        XmlLine s(QStringLiteral("WIERSZ"));
        s.attr(QStringLiteral("ID"), contact)
            .attr(QStringLiteral("OPIS"), {})
            .attr(QStringLiteral("MECHANIZM_PODZIELONEJ_PLATNOSCI"), QStringLiteral("0"))
            .attr(QStringLiteral("ID_KONTAKTU"), contact)
            .attr(QStringLiteral("KONTAKT_NIP"), {})
            .attr(QStringLiteral("KONTAKT_NAZWA_SKROCONA"), {})
            .attr(QStringLiteral("KWOTA_WAL"), QStringLiteral("0"))
            .attr(QStringLiteral("KWOTA"), exportAmount(last->list.kwota))
            .attr(QStringLiteral("DATA_PLAT"), day(last->list.dataZaplaty))
            .attr(QStringLiteral("DATA_OPER"), day(last->list.dataZaplaty))
            .attr(QStringLiteral("KOD_WAL"), QStringLiteral("PLN"))
            .attr(QStringLiteral("TYP_ROZR"), QStringLiteral("N"));
        out << s.empty();
    }
    out << QStringLiteral("</ROZRACHUNKI>");
    out << closingBlock();
    out << QStringLiteral("</EXPORT></RAKS_R3>");

    // trimmed() drops any leading or trailing whitespace of the joined text.
    const QString text = out.join(tpl.eol).trimmed();
    // Windows-1250 output goes through encodeXml; otherwise the text is written as UTF-8, matching
    // the template's declaration.
    result.content = tpl.windows1250 ? Windows1250::encodeXml(text) : text.toUtf8();

    // ".xml" is appended unless the name already ends with it in any case, so "raport" becomes
    // "raport.xml" and "raport.XML" stays as it is.
    QString file = target.trimmed();
    if (!file.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
        file += QStringLiteral(".xml");
    // On a write failure content is cleared, so the caller holds neither a file name nor content.
    if (const QString failure = writePrivateFile(file, result.content); !failure.isEmpty()) {
        result.failure = failure;
        result.content.clear();
        return result;
    }
    result.file = file;
    return result;
}
