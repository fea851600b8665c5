/*
 * Reads a camt.053 bank statement as a stream of XML tokens and turns its credit entries into
 * TransferLine records with their raw text. readCamt053 keeps the element path from the root,
 * opens an Entry at each Stmt/Ntry and a Transaction at each TxDtls inside it, and sends each
 * leaf's trimmed text to takeEntry or takeTransaction by its path below that element. When a
 * TxDtls closes it is added to the entry; when the entry closes, emitEntry decides whether it
 * yields lines and builds them. A wrong root element or namespace refuses the file, and an XML
 * error after the first entry keeps what was read with a warning.
 */
#include "core/statements/camt053_file.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {
struct Transaction {
    QString amount, currency, mark;
    QString name, addressLines, street, building, postCode, town;
    QString sender, credited, title;
    QString servicerReference, endToEnd;
};

struct Entry {
    QString amount, currency, mark, reversal, date, reference, status;
    QList<Transaction> transactions;
};

const QRegularExpression& knownNamespace()
{
    // Accepts only the URIs of versions 001.02 to 001.08; any other namespace, or none, is refused
    // at the root element.
    static const QRegularExpression ns(QStringLiteral("^urn:iso:std:iso:20022:tech:xsd:camt\\.053\\.001\\.0[2-8]$"));
    return ns;
}

// Where `path` (element names from the document down) ends in `tail`.
bool endsWith(const QStringList& path, const QStringList& tail)
{
    // A tail longer than the path never matches; an empty tail always does.
    if (path.size() < tail.size())
        return false;
    for (qsizetype i = 0; i < tail.size(); ++i)
        if (path[path.size() - tail.size() + i] != tail[i])
            return false;
    return true;
}

// The text of an element inside a transaction, by its path below TxDtls.
void takeTransaction(Transaction& t, const QStringList& below, const QString& text, const QString& currency)
{
    // below holds the names under TxDtls, so an amount at TxDtls/Amt arrives as the path "Amt".
    const QString joinedPath = below.join(QLatin1Char('/'));
    // Since version 08 a debtor's name and address sit in a party choice.
    QString p = joinedPath;
    // Lets both layouts reach the same branches below: RltdPties/Dbtr/Pty/Nm is handled as
    // RltdPties/Dbtr/Nm.
    p.replace(QLatin1String("Dbtr/Pty/"), QLatin1String("Dbtr/"));
    if (p == QLatin1String("Amt") || p == QLatin1String("AmtDtls/TxAmt/Amt")) {
        // The plain Amt wins over AmtDtls/TxAmt/Amt whichever comes first; the detailed one is
        // taken only while no amount is set.
        if (t.amount.isEmpty() || p == QLatin1String("Amt")) {
            t.amount = text;
            t.currency = currency;
        }
    } else if (p == QLatin1String("CdtDbtInd"))
        t.mark = text;
    else if (p == QLatin1String("RltdPties/Dbtr/Nm"))
        t.name = text;
    else if (p == QLatin1String("RltdPties/Dbtr/PstlAdr/AdrLine"))
        t.addressLines += QLatin1Char(' ') + text;
    else if (p == QLatin1String("RltdPties/Dbtr/PstlAdr/StrtNm"))
        t.street = text;
    else if (p == QLatin1String("RltdPties/Dbtr/PstlAdr/BldgNb"))
        t.building = text;
    else if (p == QLatin1String("RltdPties/Dbtr/PstlAdr/PstCd"))
        t.postCode = text;
    else if (p == QLatin1String("RltdPties/Dbtr/PstlAdr/TwnNm"))
        t.town = text;
    else if (p == QLatin1String("RltdPties/DbtrAcct/Id/IBAN") || p == QLatin1String("RltdPties/DbtrAcct/Id/Othr/Id"))
        t.sender = text;
    else if (p == QLatin1String("RltdPties/CdtrAcct/Id/IBAN") || p == QLatin1String("RltdPties/CdtrAcct/Id/Othr/Id"))
        t.credited = text;
    else if (p == QLatin1String("RmtInf/Ustrd"))
        t.title += (t.title.isEmpty() ? QString() : QStringLiteral(" ")) + text;
    else if (p == QLatin1String("Refs/AcctSvcrRef"))
        t.servicerReference = text;
    else if (p == QLatin1String("Refs/EndToEndId"))
        t.endToEnd = text;
}

// Text from inside TxDtls never reaches here, because readCamt053 sends it to takeTransaction; a
// BookgDt/DtTm keeps only its first 10 characters, the date part of an ISO date-time.
void takeEntry(Entry& e, const QString& p, const QString& text, const QString& currency)
{
    if (p == QLatin1String("Amt")) {
        e.amount = text;
        e.currency = currency;
    }
    else if (p == QLatin1String("CdtDbtInd"))
        e.mark = text;
    else if (p == QLatin1String("RvslInd"))
        e.reversal = text;
    else if (p == QLatin1String("BookgDt/Dt") || p == QLatin1String("BookgDt/DtTm"))
        e.date = text.left(10);
    else if (p == QLatin1String("AcctSvcrRef"))
        e.reference = text;
    else if (p == QLatin1String("Sts") || p == QLatin1String("Sts/Cd"))
        e.status = text;
}

QString rawOf(const TransferLine& l)
{
    // The four fields are joined with '|' in a fixed order.
    return QStringList{l.dateText, l.amountText, l.wiersz1, l.wiersz2}.join(QLatin1Char('|'));
}

// One line for each credit transaction of a booked credit entry; the
// count of what was skipped grows by the rest.
void emitEntry(StatementRecords& r, const Entry& e, int& skipped)
{
    // RvslInd is compared in any letter case, so "TRUE" also counts; a missing indicator means no
    // reversal.
    const bool reversed = e.reversal.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    // An entry without Sts passes; a refused entry adds one to skipped, however many transactions
    // it holds.
    if (e.mark != QLatin1String("CRDT") || reversed || (!e.status.isEmpty() && e.status != QLatin1String("BOOK"))) {
        ++skipped;
        return;
    }
    QList<Transaction> transactions = e.transactions;
    const bool batch = transactions.size() > 1;
    // An entry without any TxDtls still yields one line, made from the entry's own fields.
    if (transactions.isEmpty())
        transactions << Transaction{};
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        Transaction t = transactions[i];
        // A debit transaction inside a credit entry is skipped and counted on its own.
        if (t.mark == QLatin1String("DBIT")) {
            ++skipped;
            continue;
        }
        TransferLine line;
        QStringList reasons;
        // Fields that fail are collected in reasons rather than dropping the line, so the line
        // still reaches the result with its reason text.
        line.date = QDate::fromString(e.date, Qt::ISODate);
        line.dateText = e.date;
        if (e.date.isEmpty())
            reasons << QStringLiteral("brak daty księgowania");
        else if (!line.date.isValid())
            reasons << QStringLiteral("nieprawidłowa data \"%1\"").arg(e.date);
        // A lone transaction without an amount of its own takes the entry's;
        // one of a batch never does: the entry's is the batch's sum.
        if (t.amount.isEmpty() && !batch) {
            t.amount = e.amount;
            t.currency = e.currency;
        }
        // readAmount receives the reasons list, so problems with the amount join those of the
        // date.
        readAmount(line, t.amount, reasons);
        const QString currency = t.currency.isEmpty() ? e.currency : t.currency;
        // The currency is checked only when there is an amount; a transaction without one falls
        // back to the entry's, and a missing one reads "nieznana".
        if (!t.amount.isEmpty() && currency != QLatin1String("PLN"))
            reasons << QStringLiteral("waluta %1, nie PLN").arg(currency.isEmpty() ? QStringLiteral("nieznana") : currency);
        const QString address = QStringList{t.addressLines, t.street, t.building, t.postCode, t.town}.join(QLatin1Char(' '));
        line.wiersz1 = counterpartyText(t.sender, t.name + QLatin1Char(' ') + address, t.credited);
        line.wiersz2 = t.title.simplified();
        // The reference prefers the servicer's reference, then the end-to-end id unless it is
        // NOTPROVIDED, then the entry's reference; in a batch that gets the 1-based position, e.g.
        // "REF1/2" for the second transaction.
        if (!t.servicerReference.isEmpty())
            line.reference = t.servicerReference;
        else if (!t.endToEnd.isEmpty() && t.endToEnd != QLatin1String("NOTPROVIDED"))
            line.reference = t.endToEnd;
        else if (!e.reference.isEmpty())
            line.reference = batch ? QStringLiteral("%1/%2").arg(e.reference).arg(i + 1) : e.reference;
        line.reason = reasons.join(QStringLiteral("; "));
        r.lines << line;
        r.raw << rawOf(line);
    }
}
}

StatementRecords readCamt053(const QString& text)
{
    StatementRecords r;
    QXmlStreamReader xml(text);
    QStringList path;
    QString chars, currency;
    // Records whether any Ntry began, which decides between refusing the file and keeping a
    // partial read on an XML error.
    bool entries = false;
    std::optional<Entry> entry;
    std::optional<Transaction> transaction;
    // Depths of the open Ntry and TxDtls in path: an element deeper than these lies inside them,
    // one at the same depth is their own end.
    qsizetype entryAt = -1, transactionAt = -1;
    int skipped = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (path.isEmpty()) {
                const QString ns = xml.namespaceUri().toString();
                // Only the root element is checked: its name must be Document and its namespace
                // one of the known versions.
                if (xml.name() != QLatin1String("Document") || !knownNamespace().match(ns).hasMatch()) {
                    r.refusal = QStringLiteral("Nieobsługiwany plik XML: oczekiwano wyciągu camt.053 w wersji 001.02–001.08, a plik ma element <%1> "
                                               "w przestrzeni nazw \"%2\".")
                                    .arg(xml.name().toString(), ns.isEmpty() ? QStringLiteral("(brak)") : ns);
                    r.lines.clear();
                    r.raw.clear();
                    return r;
                }
            }
            path << xml.name().toString();
            chars.clear();
            // An Ntry counts only directly under Stmt; one elsewhere is read as an ordinary
            // element.
            if (path.last() == QLatin1String("Ntry") && endsWith(path, {QStringLiteral("Stmt"), QStringLiteral("Ntry")})) {
                entry = Entry{};
                entries = true;
                entryAt = path.size();
            } else if (entry && path.last() == QLatin1String("TxDtls")) {
                transaction = Transaction{};
                transactionAt = path.size();
            }
            // Ccy is read at every start element and overwritten by the next, so at an end element
            // it holds the attribute of the last element opened: for a leaf such as <Amt
            // Ccy="PLN"> that is the amount's own currency.
            currency = xml.attributes().value(QLatin1String("Ccy")).toString();
        } else if (token == QXmlStreamReader::Characters) {
            // Text may arrive in several tokens; they are joined until the element ends.
            chars += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            const QString value = chars.trimmed();
            // A parent's own text is the blank between its children.
            if (!value.isEmpty() && transaction && path.size() > transactionAt)
                takeTransaction(*transaction, path.mid(transactionAt), value, currency);
            else if (!value.isEmpty() && entry && path.size() > entryAt && !transaction)
                takeEntry(*entry, path.mid(entryAt).join(QLatin1Char('/')), value, currency);
            // An element closing at exactly the recorded depth is the TxDtls or Ntry itself, so
            // its collected data is passed on and the slot freed.
            if (transaction && path.size() == transactionAt) {
                entry->transactions << *transaction;
                transaction.reset();
            } else if (entry && path.size() == entryAt) {
                emitEntry(r, *entry, skipped);
                entry.reset();
            }
            path.removeLast();
            // Cleared so that text following this child is not added to what the parent collected
            // earlier.
            chars.clear();
        }
    }
    if (xml.hasError()) {
        if (!entries) {
            r.refusal = QStringLiteral("Plik nie jest poprawnym plikiem XML: %1").arg(xml.errorString());
            // The parser's message may lack a final full stop; one is added.
            if (!r.refusal.endsWith(QLatin1Char('.')))
                r.refusal += QLatin1Char('.');
            return r;
        }
        r.warnings << QStringLiteral("Plik camt.053 jest uszkodzony w wierszu %1 (%2); odczytano tylko wpisy przed tym miejscem.")
                          .arg(xml.lineNumber())
                          .arg(xml.errorString());
    }
    // One warning sums entries and debit transactions skipped across the whole file.
    if (skipped > 0)
        r.warnings << QStringLiteral("Pominięto obciążenia, zwroty i wpisy niezaksięgowane: %1.").arg(skipped);
    return r;
}
