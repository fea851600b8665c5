/*
 * Turns MT940 text into credit lines. fieldsOf strips block frames and control characters and
 * joins wrapped lines into tagged fields. readMt940 walks those fields with one statement open and
 * one :61: entry pending, and describe fills that entry from the :86: after it. The pending entry
 * is flushed on the next :61:, :20: or closing balance, or at the end of the text; flushing counts
 * debits and reversals as skipped. r.lines and r.raw grow together, so a line and its raw text
 * share an index.
 */
#include "core/statements/mt940_file.h"

#include <QHash>
#include <QRegularExpression>

namespace {
struct Field {
    QString tag;
    QString value; // continuation lines joined with '\n'
};

// The fields in file order. Block frames ("{1:...}", "-}", a lone "-") and
// the control characters some banks wrap statements in carry no data.
QList<Field> fieldsOf(const QString& text)
{
    // Two digits and an optional letter between colons, e.g. ":61:" or ":60F:"; the value is all
    // after the second colon.
    static const QRegularExpression tagAt(QStringLiteral("^:([0-9]{2}[A-Z]?):"));
    QList<Field> fields;
    for (QString line : statementLines(text)) {
        line.remove(QChar(0x01)).remove(QChar(0x03));
        // A header line keeps only what follows "{4:", often nothing; a brace line without "{4:"
        // is dropped whole.
        if (line.startsWith(QLatin1Char('{'))) {
            const qsizetype colon = line.indexOf(QLatin1String("{4:"));
            if (colon < 0)
                continue;
            line = line.mid(colon + 3);
        }
        const QString trimmed = line.trimmed();
        if (trimmed == QLatin1String("-") || trimmed == QLatin1String("-}") || trimmed.isEmpty())
            continue;
        const auto m = tagAt.match(line);
        // An untagged line continues the last field, so a wrapped :86: stays one value; untagged
        // text before the first tag is lost.
        if (m.hasMatch())
            fields << Field{m.captured(1), line.mid(m.capturedLength())};
        else if (!fields.isEmpty())
            fields.last().value += QLatin1Char('\n') + line;
    }
    return fields;
}

// "~20Czesne~32ANNA NOWAK": the sub-fields by number; a sub-field going on
// past a line break goes on without it, as the bank wrapped it at its width.
QHash<int, QString> subfieldsOf(const QString& text)
{
    QHash<int, QString> sub;
    QString flat = text;
    flat.remove(QLatin1Char('\n'));
    const QStringList parts = flat.split(QLatin1Char('~'));
    // Part 0 precedes the first '~' and is skipped. A repeated number appends to the earlier text,
    // and a part whose first two characters are no number, e.g. "~2x", is dropped.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        bool ok = false;
        const int n = parts[i].left(2).toInt(&ok);
        if (ok && parts[i].size() >= 2)
            sub[n] += parts[i].mid(2);
    }
    return sub;
}

bool hasSubfields(const QString& text)
{
    // Up to three leading digits may precede the first sub-field: "020~20Czesne" counts, "Czesne
    // ~20" does not.
    static const QRegularExpression first(QStringLiteral("^[0-9]{0,3}~[0-9]{2}"));
    return first.match(text.trimmed()).hasMatch();
}

QString joined(const QHash<int, QString>& sub, std::initializer_list<int> numbers)
{
    QString s;
    for (int n : numbers)
        s += sub.value(n);
    return s.simplified();
}

QDate swiftDate(const QString& yymmdd)
{
    bool ok = false;
    const int y = yymmdd.left(2).toInt(&ok);
    if (!ok || yymmdd.size() != 6)
        return {};
    // Years below 80 fall in the 2000s and the rest in the 1900s, so 79 reads as 2079 and 80 as
    // 1980; a bad month or day gives an invalid date the caller reports.
    return QDate(y < 80 ? 2000 + y : 1900 + y, yymmdd.mid(2, 2).toInt(), yymmdd.mid(4, 2).toInt());
}

struct Pending {
    TransferLine line;
    QStringList reasons;
    QString virtualAccount;
    QString raw;
    bool credit = false;
    bool described = false;
};

void describe(Pending& p, const QString& text)
{
    // Only the first :86: after a :61: gets here; raw then holds the :61: value and this text
    // together.
    p.described = true;
    p.raw += QLatin1Char('\n') + text;
    if (!hasSubfields(text)) {
        p.line.wiersz1 = counterpartyText(QString(), QString(), p.virtualAccount);
        p.line.wiersz2 = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
        return;
    }
    const QHash<int, QString> sub = subfieldsOf(text);
    QString name = joined(sub, {32, 33});
    QString address = joined(sub, {60, 61, 62});
    // The ~27/~28 name, and the ~29 address when ~60-~62 gave none, are read only when ~32/~33
    // gave no name.
    if (name.isEmpty()) {
        name = joined(sub, {27, 28});
        if (address.isEmpty())
            address = joined(sub, {29});
    }
    QString sender = domesticAccount(sub.value(38));
    if (sender.isEmpty())
        sender = domesticAccount(sub.value(31));
    QString credited = domesticAccount(sub.value(63));
    if (credited.isEmpty())
        credited = p.virtualAccount;
    p.line.wiersz1 = counterpartyText(sender, (name + QLatin1Char(' ') + address).simplified(), credited);
    p.line.wiersz2 = joined(sub, {20, 21, 22, 23, 24, 25, 26});
}
}

StatementRecords readMt940(const QString& text)
{
    // Date, optional entry date, mark, optional funds code, amount, type
    // code, the owner's reference, the bank's reference after "//", and the
    // supplementary details on the next line.
    static const QRegularExpression line61(QStringLiteral("^([0-9]{6})([0-9]{4})?(RC|RD|C|D)([A-Z]?)([0-9]+,[0-9]*)([NSF][A-Z0-9]{3})?([^\\n]*?)(?://([^\\n]*))?(?:\\n(.*))?$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    StatementRecords r;
    QString currency;
    bool open = false;
    bool truncated = false;
    int skipped = 0;
    std::optional<Pending> pending;
    // `cut` marks an entry whose statement was ended by a new :20: or by the end of the text
    // rather than a closing balance.
    auto flush = [&](bool cut) {
        if (!pending)
            return;
        Pending p = *pending;
        pending.reset();
        // Only a plain "C" mark is a credit; D, RC and RD entries are counted, not kept.
        if (!p.credit) {
            ++skipped;
            return;
        }
        if (!p.described)
            p.line.wiersz1 = counterpartyText(QString(), QString(), p.virtualAccount);
        if (cut)
            p.reasons << QStringLiteral("plik urwany przed :62F:, opis przelewu może być niepełny");
        p.line.reason = p.reasons.join(QStringLiteral("; "));
        r.lines << p.line;
        r.raw << p.raw;
    };
    for (const Field& f : fieldsOf(text)) {
        if (f.tag == QLatin1String("20")) {
            // A :20: while a statement is still open means the previous one got no :62F:/:62M:;
            // its last entry is flushed as cut.
            truncated = truncated || open;
            flush(open);
            open = true;
            currency.clear();
        } else if (f.tag == QLatin1String("60F") || f.tag == QLatin1String("60M")) {
            // The opening balance is a mark letter, six date digits, then the currency, so
            // characters 7-9 are the currency code.
            currency = f.value.mid(7, 3);
        } else if (f.tag == QLatin1String("61")) {
            flush(false);
            open = true;
            Pending p;
            p.raw = f.value;
            const auto m = line61.match(f.value.trimmed());
            if (!m.hasMatch()) {
                // An unreadable :61: is kept as a credit so it shows up with its reason instead of
                // vanishing among skipped debits.
                p.credit = true;
                p.reasons << QStringLiteral("nieczytelne pole :61: \"%1\"").arg(f.value.section(QLatin1Char('\n'), 0, 0));
                p.line.dateText = f.value.left(6);
            } else {
                const QString mark = m.captured(3);
                p.credit = mark == QLatin1String("C");
                p.line.date = swiftDate(m.captured(1));
                p.line.dateText = p.line.date.isValid() ? p.line.date.toString(Qt::ISODate) : m.captured(1);
                if (!p.line.date.isValid())
                    p.reasons << QStringLiteral("nieprawidłowa data \"%1\"").arg(m.captured(1));
                // "50," is fifty złoty: the grosze written as the CSV writes them.
                QString amount = m.captured(5);
                // The regex guarantees a comma, so this pads the decimals to two: "50," becomes
                // "50,00", "50,5" becomes "50,50"; longer decimals stay as written.
                while (amount.size() - amount.indexOf(QLatin1Char(',')) < 3)
                    amount += QLatin1Char('0');
                readAmount(p.line, amount, p.reasons);
                const QString own = m.captured(7).trimmed();
                const QString bank = m.captured(8).trimmed();
                // The bank's reference after "//" wins; otherwise the owner's, except "NONREF",
                // which gives none.
                p.line.reference = !bank.isEmpty() ? bank : own == QLatin1String("NONREF") ? QString() : own;
                p.virtualAccount = domesticAccount(m.captured(9));
            }
            // The currency comes from the last :60F:/:60M: of the current statement; a :20: clears
            // it.
            if (currency.isEmpty())
                p.reasons << QStringLiteral("nieznana waluta (brak :60F:)");
            else if (currency != QLatin1String("PLN"))
                p.reasons << QStringLiteral("waluta %1, nie PLN").arg(currency);
            pending = p;
        } else if (f.tag == QLatin1String("86")) {
            // An :86: with no pending entry, such as one after the closing balance, and any second
            // :86: are ignored.
            if (pending && !pending->described)
                describe(*pending, f.value);
        } else if (f.tag == QLatin1String("62F") || f.tag == QLatin1String("62M")) {
            flush(false);
            open = false;
        }
    }
    truncated = truncated || open;
    flush(open);
    if (truncated) {
        r.warnings << QStringLiteral("Plik MT940 jest niekompletny (brak salda końcowego :62F:).");
    }
    if (skipped > 0)
        r.warnings << QStringLiteral("Pominięto obciążenia i zwroty z wyciągu: %1.").arg(skipped);
    return r;
}
