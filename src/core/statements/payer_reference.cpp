/*
 * Pulls the payer out of a transfer line's texts. payerReference reads the account, or fixed-place
 * groups, after a label. albumNumberOf and albumToken turn text into an album number within int
 * range, and senderNames takes the words after the sender's account. All of them work on the
 * strings alone.
 */
#include "core/statements/payer_reference.h"

#include <climits>

namespace {
const QString virtualLabel = QStringLiteral("Rachunek wirtualny:");
const QString onVirtualLabel = QStringLiteral("Na rachunek wirtualny:");

bool digitsOnly(const QString& text)
{
    // An empty text is not digits, so an empty reference never reads as a number.
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Digits and spaces right after the label (the country letters allowed in
// front), spaces dropped; the account when they make exactly 26 digits.
QString wholeAccountAfter(const QString& text, qsizetype from)
{
    QString digits;
    qsizetype i = from;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    if (text.mid(i, 2) == QLatin1String("PL"))
        i += 2;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        else if (c != QLatin1Char(' '))
            break;
    }
    return digits.size() == 26 ? digits : QString();
}

int digitValue(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

std::optional<qint64> nonNegativeInteger(const QString& text)
{
    // At most ten digits and no more than INT_MAX: "2147483648" has ten digits yet is refused.
    if (!digitsOnly(text) || text.size() > 10)
        return std::nullopt;
    const qint64 v = text.toLongLong();
    if (v > INT_MAX)
        return std::nullopt;
    return v;
}

QString trimmedControls(const QString& text)
{
    qsizetype b = 0, e = text.size();
    // Everything at or below the space code, tabs and newlines included, counts as blank.
    while (b < e && text[b].unicode() <= ' ')
        ++b;
    while (e > b && text[e - 1].unicode() <= ' ')
        --e;
    return text.mid(b, e - b);
}
}

PayerReference payerReference(const QString& wiersz1, const QString& wiersz2, bool newLayout)
{
    PayerReference r;
    if (!newLayout) {
        const qsizetype id = wiersz2.indexOf(QLatin1String("ID="));
        // Without "ID=" the text is read from its fourth character; a reference with no space
        // after it reads as empty.
        const QString rest = id >= 0 ? wiersz2.mid(id + 3) : wiersz2.mid(3);
        const qsizetype space = rest.indexOf(QLatin1Char(' '));
        r.reference = space >= 0 ? rest.left(space) : QString();
        return r;
    }
    // The shorter label first: it is case-sensitive, so it never finds the longer one.
    qsizetype at = wiersz1.indexOf(virtualLabel);
    bool lastGroupOnly = true;
    if (at < 0) {
        at = wiersz1.indexOf(onVirtualLabel);
        lastGroupOnly = false;
    }
    if (at < 0)
        return r;
    const qsizetype end = at + (lastGroupOnly ? virtualLabel.size() : onVirtualLabel.size());
    r.account = wholeAccountAfter(wiersz1, end);
    if (!r.account.isEmpty()) {
        // Index 18 starts the last eight digits: that digit is kadd and the seven after it the
        // padded album number, e.g. "0012345", which albumNumberOf turns into 12345.
        r.kadd = digitValue(r.account[18]);
        r.reference = r.account.right(7);
    } else if (lastGroupOnly) {
        r.reference = wiersz1.mid(end + 29, 4);
    } else {
        // Nine characters with spaces dropped, e.g. "1 0012345", give kadd 1 and reference
        // "0012345".
        const QString tail = wiersz1.mid(end + 24, 9).remove(QLatin1Char(' '));
        r.kadd = tail.isEmpty() ? 0 : digitValue(tail[0]);
        r.reference = tail.mid(1);
    }
    return r;
}

qint64 albumNumberOf(const QString& reference)
{
    return nonNegativeInteger(reference).value_or(0);
}

std::optional<qint64> albumToken(const QString& text)
{
    QString s = text.toUpper();
    for (const QChar c : {QLatin1Char('.'), QLatin1Char(','), QLatin1Char(';'), QLatin1Char('-')})
        s.replace(c, QLatin1Char(' '));
    // Longer words go first, so "ALBUMU" is removed whole rather than leaving "U"; "NR" is removed
    // wherever it occurs.
    for (const char* word : {"NUMER", "ALBUMU", "ALBUM", "INDEKSU", "INDEKS", "NR"})
        s.replace(QLatin1String(word), QStringLiteral(" "));
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    s = trimmedControls(s);
    const qsizetype bar = s.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        s = trimmedControls(s.mid(bar + 1));
    // Trace "Nr albumu: 12345": after the removals it is ": 12345"; the first word ":" is no
    // number, so the last word gives 12345. A first word that is a number wins.
    const qsizetype space = s.indexOf(QLatin1Char(' '));
    if (space >= 0) {
        if (const auto n = nonNegativeInteger(s.left(space)))
            return n;
    }
    return nonNegativeInteger(s.mid(s.lastIndexOf(QLatin1Char(' ')) + 1));
}

SenderNames senderNames(const QString& wiersz1)
{
    const QString s = wiersz1.mid(27);
    const qsizetype first = s.indexOf(QLatin1Char(' '));
    // A sender of a single word yields no names at all.
    if (first < 0)
        return {};
    SenderNames names;
    names.first = s.left(first).trimmed().toUpper();
    const QString rest = s.mid(first + 1).trimmed();
    const qsizetype second = rest.indexOf(QLatin1Char(' '));
    if (second >= 0)
        names.second = rest.left(second).trimmed().toUpper();
    return names;
}
