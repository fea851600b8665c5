/*
 * Reads one payment's rows and turns them into an InvoicePrint that holds every printed text.
 * readPayment, readStudent and readDocument load rows into small value structs and throw
 * InvoiceRefused when a needed row is missing. fillParties picks the buyer and recipient blocks,
 * and gatherInvoice applies the rules from invoice_rules to build the texts. fixIssueDate is the
 * only function here that writes, and gatherInvoice calls it only after the reads and party checks
 * that can refuse. baseDocumentNumber uses the same readers to compute a document number without
 * writing anything.
 */
#include "core/invoicing/invoice_print.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/invoicing/document_kinds.h"
#include "core/invoicing/invoice_rules.h"
#include "core/invoicing/numbering_rules.h"
#include "core/invoicing/invoice_titles.h"
#include "core/util/amount_in_words.h"
#include "core/util/clock.h"
#include "core/util/polish_dates.h"

#include <QMap>
#include <QRegularExpression>

namespace {
// The columns of one wplaty row. The party ids and role indices are optional so that "no party"
// and "no role" are plain values for fillParties and roleHeading.
struct PaymentValues {
    qint64 studentId = 0;
    QDate data;
    QDate dataZaplaty;
    QString sposob;
    bool zterminem = false;
    int termin = 0;
    std::optional<qint64> idplatnika, idodbiorcy;
    std::optional<int> tytulPlatnik, tytulOdbiorca;
};

struct StudentValues {
    QString imie, nazwisko, poprzednien, adres, kod, miasto, album, konto, kierunek, specjalnosc;
};

struct DocumentValues {
    PaymentDocument document;
    QString kontoDruk;
};

// A null column and a stored 0 both mean no party. For example, idplatnika 0 gives nullopt, so the
// student becomes the buyer.
std::optional<qint64> partyId(const Query& q, const QString& column)
{
    if (q.isNull(column))
        return std::nullopt;
    const qint64 id = q.toInt64(column);
    return id != 0 ? std::optional<qint64>(id) : std::nullopt;
}

// A null or blank column gives no index, and roleHeading then prints its fallback heading. Any
// other text goes through q.toInt.
std::optional<int> roleIndex(const Query& q, const QString& column)
{
    if (q.isNull(column) || q.text(column).trimmed().isEmpty())
        return std::nullopt;
    return q.toInt(column);
}

// Only the first row for the IDW is used. A missing payment refuses the print instead of yielding
// empty values.
PaymentValues readPayment(Database& db, qint64 idw)
{
    Query q(db, QStringLiteral("select IDStudenta, Data, DataZaplaty, Sposob, zterminem, termin, idplatnika, idodbiorcy, "
                               "tytulPlatnik, tytulOdbiorca from wplaty where IDW= :w"));
    q.bind(QStringLiteral("w"), idw).exec();
    if (!q.next())
        throw InvoiceRefused(QStringLiteral("Nie ma wpłaty o numerze %1.").arg(idw));
    PaymentValues p;
    p.studentId = q.toInt64(QStringLiteral("IDStudenta"));
    p.data = q.date(QStringLiteral("Data"));
    p.dataZaplaty = q.date(QStringLiteral("DataZaplaty"));
    p.sposob = q.text(QStringLiteral("Sposob"));
    p.zterminem = q.flag(QStringLiteral("zterminem"));
    p.termin = q.toInt(QStringLiteral("termin"));
    p.idplatnika = partyId(q, QStringLiteral("idplatnika"));
    p.idodbiorcy = partyId(q, QStringLiteral("idodbiorcy"));
    p.tytulPlatnik = roleIndex(q, QStringLiteral("tytulPlatnik"));
    p.tytulOdbiorca = roleIndex(q, QStringLiteral("tytulOdbiorca"));
    return p;
}

// The left joins keep the student's row when the field of study or the specialisation has no
// matching entry.
StudentValues readStudent(Database& db, qint64 studentId)
{
    Query q(db, QStringLiteral("select s.Imie, s.Nazwisko, s.poprzednien, s.AdresZameldowania, s.KodZameldowania, "
                               "s.MiastoZameldowania, s.NumerAlbumu, s.konto, k.NazwaKierunku, sp.NazwaSpecjalnosci "
                               "from studenci s left join kierunki k on k.IDKierunku = s.Kierunek "
                               "left join specjalnosci sp on sp.IDSpecjalnosci = s.Specjalnosc where s.ID= :s"));
    q.bind(QStringLiteral("s"), studentId).exec();
    if (!q.next())
        throw InvoiceRefused(QStringLiteral("Nie ma studenta o numerze %1.").arg(studentId));
    return {q.text(QStringLiteral("Imie")),
            q.text(QStringLiteral("Nazwisko")),
            q.text(QStringLiteral("poprzednien")),
            q.text(QStringLiteral("AdresZameldowania")),
            q.text(QStringLiteral("KodZameldowania")),
            q.text(QStringLiteral("MiastoZameldowania")),
            q.text(QStringLiteral("NumerAlbumu")),
            q.text(QStringLiteral("konto")),
            q.text(QStringLiteral("NazwaKierunku")),
            q.text(QStringLiteral("NazwaSpecjalnosci"))};
}

// Loads every faktury row of the payment in IDFaktury order and tries the document kinds in the
// mode's order. The first kind that pickDocument finds decides both the document and its
// KontoDruk.
DocumentValues readDocument(Database& db, qint64 idw, InvoicePrintMode mode)
{
    Query q(db, QStringLiteral("select IDFaktury, status, Numer, data, KontoDruk from faktury where IDWplaty= :w order by IDFaktury"));
    q.bind(QStringLiteral("w"), idw).exec();
    QList<PaymentDocument> rows;
    QStringList accounts;
    // accounts is filled in step with rows, so the same index picks a document and its printed
    // account.
    while (q.next()) {
        rows.append({q.toInt64(QStringLiteral("IDFaktury")), q.text(QStringLiteral("status")).trimmed(), q.toInt(QStringLiteral("Numer")),
                     q.date(QStringLiteral("data"))});
        accounts << q.text(QStringLiteral("KontoDruk"));
    }
    // The base document is the invoice, or else the payment's note or credit
    // note; a correction is the invoice's correction, or else the note's.
    const QList<std::optional<QString>> order = mode == InvoicePrintMode::Correction
        ? QList<std::optional<QString>>{QStringLiteral("K"), QStringLiteral("NK")}
        : QList<std::optional<QString>>{std::nullopt, QStringLiteral("N"), QStringLiteral("U")};
    for (const auto& kind : order) {
        const int found = pickDocument(rows, kind);
        if (found >= 0)
            return {rows[found], accounts[found]};
    }
    // When no kind in the order matches, the payment has nothing printable in this mode.
    throw InvoiceRefused(mode == InvoicePrintMode::Correction ? QStringLiteral("Wpłata %1 nie ma korekty.").arg(idw)
                                                              : QStringLiteral("Wpłata %1 nie ma faktury ani noty.").arg(idw));
}

// Builds the four-line block of a platnicy row. The third line is "kod miasto" trimmed, so it is
// empty when both are blank. A blank NIP leaves the fourth line empty, and colon chooses "NIP: "
// or "NIP ".
InvoiceParty partyBlock(Database& db, qint64 id, bool colon)
{
    Query q(db, QStringLiteral("select nazwa, adres, kod, miasto, nip from platnicy where idplatnika= :p"));
    q.bind(QStringLiteral("p"), id).exec();
    if (!q.next())
        throw InvoiceRefused(QStringLiteral("Płatnik lub odbiorca wpłaty (numer %1) nie istnieje w spisie płatników.").arg(id));
    const QString nip = q.text(QStringLiteral("nip")).trimmed();
    InvoiceParty p;
    p.lines << q.text(QStringLiteral("nazwa")) << q.text(QStringLiteral("adres"))
            << (q.text(QStringLiteral("kod")) + QLatin1Char(' ') + q.text(QStringLiteral("miasto"))).trimmed()
            << (nip.isEmpty() ? QString() : (colon ? QStringLiteral("NIP: ") : QStringLiteral("NIP ")) + nip);
    return p;
}

// The empty fourth line gives the student block the same four-line shape as a party block.
InvoiceParty studentBlock(const StudentValues& s, bool previousSurname)
{
    // An empty previous surname would print a first name alone.
    const QString surname = previousSurname && !s.poprzednien.trimmed().isEmpty() ? s.poprzednien : s.nazwisko;
    InvoiceParty p;
    p.heading = QStringLiteral("Nabywca (Purchaser)");
    p.lines << (s.imie + QLatin1Char(' ') + surname).trimmed() << s.adres << (s.kod + QLatin1Char(' ') + s.miasto).trimmed() << QString();
    return p;
}

// Chooses one of three layouts. With no payer, and either no previous surname asked for or no
// recipient, the student is the only buyer, and any recipient is not printed. With a payer and no
// recipient, the payer is the only buyer and is printed without the NIP colon. Otherwise both
// blocks are printed.
void fillParties(Database& db, InvoicePrint& print, const PaymentValues& p, const StudentValues& s, bool previousSurname)
{
    const QString purchaser = QStringLiteral("Nabywca (Purchaser)");
    if (!p.idplatnika && (!previousSurname || !p.idodbiorcy)) {
        print.buyer = studentBlock(s, previousSurname);
        return;
    }
    if (p.idplatnika && !p.idodbiorcy) {
        print.buyer = partyBlock(db, *p.idplatnika, false);
        print.buyer.heading = roleHeading(p.tytulPlatnik, purchaser);
        return;
    }
    // Reaching this line means a recipient is set: either the payer is set (and the previous check
    // proves the recipient too) or the previous surname was asked for along with a recipient.
    print.payerAndRecipient = true;
    print.buyer = p.idplatnika ? partyBlock(db, *p.idplatnika, true) : studentBlock(s, previousSurname);
    print.buyer.heading = roleHeading(p.tytulPlatnik, purchaser);
    print.recipient = partyBlock(db, *p.idodbiorcy, true);
    print.recipient.heading = roleHeading(p.tytulOdbiorca, QStringLiteral("Odbiorca"));
}
}

// The update writes only while the column is still null, and the value is then read back. When two
// sessions print at once, the first write wins and both return that value. A missing payment row
// gives an invalid QDateTime.
QDateTime fixIssueDate(Database& db, qint64 idw, const QDateTime& now)
{
    db.exec(QStringLiteral("update wplaty set DataWystawieniaFaktury= :d where IDW= :w and DataWystawieniaFaktury is null"),
            {{QStringLiteral("d"), now}, {QStringLiteral("w"), idw}});
    Query q(db, QStringLiteral("select DataWystawieniaFaktury from wplaty where IDW= :w"));
    q.bind(QStringLiteral("w"), idw).exec();
    return q.next() ? q.dateTime(QStringLiteral("DataWystawieniaFaktury")) : QDateTime();
}

namespace {
// Some document kinds take their year from the document's own date and others from the payment
// date. The number then joins the document's number, kind, album number and year.
QString numberOf(const DocumentValues& document, const PaymentValues& payment, const StudentValues& student)
{
    const DocumentKind kind = kindOfStatus(document.document.status);
    const int year = yearFromDocumentDate(kind) ? document.document.data.year() : payment.dataZaplaty.year();
    return fullNumber(document.document.numer, kind, student.album, year);
}
}

// Uses Normal mode, so the base document is chosen even for a payment that has a correction, and
// no issue date is written.
QString baseDocumentNumber(Database& db, qint64 idw)
{
    const PaymentValues payment = readPayment(db, idw);
    return numberOf(readDocument(db, idw, InvoicePrintMode::Normal), payment, readStudent(db, payment.studentId));
}

// Each disallowed character becomes its own "_", so "12/U/A 7/2024" gives "12_U_A_7_2024.pdf".
QString invoiceFileName(const QString& fullNumber)
{
    QString name = fullNumber;
    name.replace(QRegularExpression(QStringLiteral("[^0-9A-Za-z_-]")), QStringLiteral("_"));
    return name + QStringLiteral(".pdf");
}

// All three reads come first, so a missing payment, student or document refuses the print before
// any line is read or anything is written.
InvoicePrint gatherInvoice(Database& db, qint64 idw, const InvoicePrintOptions& options, const InvoiceSeller& seller)
{
    const PaymentValues payment = readPayment(db, idw);
    const StudentValues student = readStudent(db, payment.studentId);
    const DocumentValues document = readDocument(db, idw, options.mode);

    InvoicePrint print;
    print.idw = idw;
    print.seller = seller;

    Query lines(db, QStringLiteral("select ZaCo, Kwota, lcid, TytulFaktura from obciazenia where IDW= :w order by IDObciazenia"));
    lines.bind(QStringLiteral("w"), idw).exec();
    // The titles are keyed by charge title and limited to the student's specialisation and
    // field-of-study names. lineTitle falls back to them when a charge has no invoice title of its
    // own.
    const QMap<QString, QString> titles = invoiceTitlesByCharge(db, student.specjalnosc, student.kierunek);
    while (lines.next()) {
        InvoiceLine line;
        line.title = lineTitle(lines.text(QStringLiteral("ZaCo")), lines.text(QStringLiteral("TytulFaktura")), titles);
        line.kwota = lines.money(QStringLiteral("Kwota"));
        line.lcid = normaliseLcid(lines.value(QStringLiteral("lcid")));
        // Every line is compared with the first one, so a second currency anywhere refuses the
        // whole payment.
        if (!print.lines.isEmpty() && print.lines.first().lcid != line.lcid)
            throw InvoiceRefused(QStringLiteral("Wpłata %1 rozlicza obciążenia w różnych walutach; nie można jej wydrukować na jednej fakturze.")
                                     .arg(idw));
        print.total += line.kwota;
        print.lines << line;
    }
    // With no lines the totals use 1045. Otherwise the currency check guarantees all lines share
    // one lcid, so the last line's lcid equals the first's.
    print.totalsLcid = print.lines.isEmpty() ? 1045 : print.lines.last().lcid;
    // Bank lines are printed only when the lines carry lcid 1033.
    print.bankLines = !print.lines.isEmpty() && print.lines.first().lcid == 1033;

    // Everything that can refuse comes before the issue date is written.
    fillParties(db, print, payment, student, options.poprzednieNazwisko);
    // This call comes after fillParties, whose partyBlock can refuse a payer or recipient that
    // does not exist, so a refused print leaves DataWystawieniaFaktury empty.
    print.issued = fixIssueDate(db, idw, Clock::now());
    const QDate issueDay = print.issued.date();

    print.fullNumber = numberOf(document, payment, student);
    // A duplicate's title line shows today's date, not the stored issue date.
    print.titleLine = invoiceTitleLine(print.fullNumber, options.mode == InvoicePrintMode::Duplicate, Clock::today());
    // The due date of a term payment counts from the stored issue day. For example, an issue day
    // of 4 May with a 14-day term gives 18 May.
    print.paymentMethod = paymentMethodText(payment.zterminem, payment.sposob, payment.termin, issueDay, payment.dataZaplaty);
    print.deliveryDate = DateInWords(payment.dataZaplaty) + QStringLiteral(" r.");
    print.placeAndDate = seller.miasto + QStringLiteral(", ") + DateInWords(issueDay) + QStringLiteral(" r.");
    print.account = printedAccount(document.kontoDruk, student.konto);
    // paidLeft depends on paymentMethod, so paymentMethod must be set first.
    print.paidLeft = paidLeftText(print.paymentMethod, print.total, print.totalsLcid);
    print.wordsPl = liczbanaslownie(print.total, currencyWordForLcid(print.totalsLcid));
    print.wordsEn = amountInWordsEnglish(print.total);
    // A user with no display name, or logged in with a built-in account, is printed as the
    // configured default issuer.
    print.issuer = issuerName(options.login, options.displayName, seller.kontaWbudowane, seller.domyslnyWystawca);
    return print;
}
