/*
 * Computes and checks Polish 26-digit account numbers with the MOD 97 check. remainder97 reduces a
 * digit string to its remainder. checkDigits appends the country digits to a 24-digit BBAN and
 * turns that remainder into two check digits. NumerWirtualny uses this to build a number and
 * SprawdzRachunek to verify one. virtualNumberPart and chooseKadd produce the 12-digit number part
 * and its extra digit, and GrupujRachunek only formats.
 */
#include "core/accounts/account_numbers.h"

namespace {
bool allDigits(const QString& text)
{
    // Comparison is by code unit, so only ASCII 0 to 9 pass. An empty text counts as all digits,
    // which is why callers test emptiness separately.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString withoutSpaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

// "PL" as the digits of the IBAN check (P=25, L=21) followed by "00".
const QString countryTail = QStringLiteral("252100");

// 98 minus the remainder, always two digits.
QString checkDigits(const QString& bban)
{
    const int r = remainder97(bban + countryTail);
    // For a digit-only BBAN the remainder is 0 to 96, so 98 - r lies between 2 and 98 and the
    // padding to two places keeps a leading zero, as in "05".
    return QStringLiteral("%1").arg(98 - r, 2, 10, QLatin1Char('0'));
}
}

int remainder97(const QString& digits)
{
    if (!allDigits(digits))
        return -1;
    qint64 r = 0;
    // Each chunk is appended to the running remainder, and (r·10^k + chunk) mod 97 equals the
    // remainder of the longer prefix, so the result matches the whole number mod 97. The last
    // chunk may be shorter than six digits.
    for (int at = 0; at < digits.size(); at += 6) {
        // The remainder (at most two digits) followed by six more digits fits easily.
        const QString chunk = digits.mid(at, 6);
        qint64 value = r;
        for (const QChar c : chunk)
            value = value * 10 + (c.unicode() - '0');
        r = value % 97;
    }
    return int(r);
}

QString virtualNumberPart(std::optional<int> kadd, const QString& numerAlbumu)
{
    const QString album = numerAlbumu.trimmed();
    if (album.isEmpty() || !allDigits(album))
        return {};
    if (kadd && *kadd < 0)
        return {};
    // With kadd 3 and album 12345 the part is "30012345", padded to "000030012345". Without kadd
    // it is "0012345", padded to "000000012345".
    const QString part = (kadd ? QString::number(*kadd) : QString()) + QStringLiteral("00") + album;
    if (part.size() > 12)
        return {};
    return part.rightJustified(12, QLatin1Char('0'));
}

QString NumerWirtualny(const QString& number, const QString& prefix)
{
    if (prefix.size() != 12 || !allDigits(prefix) || number.isEmpty() || number.size() > 12 || !allDigits(number))
        return {};
    const QString bban = prefix + number.rightJustified(12, QLatin1Char('0'));
    return checkDigits(bban) + bban;
}

QString GrupujRachunek(const QString& text)
{
    const QString s = withoutSpaces(text);
    if (s.isEmpty())
        return {};
    // For "12345678901234" this gives "12 3456 7890 1234". Input that is not digits is grouped as
    // it stands.
    QString out = s.left(2);
    for (int at = 2; at < s.size(); at += 4)
        out += QLatin1Char(' ') + s.mid(at, 4);
    return out;
}

bool SprawdzRachunek(const QString& text)
{
    QString s = withoutSpaces(text);
    // The letters are dropped before the length check, so "PL" or "pl" followed by 26 digits
    // passes on to the check.
    if (s.startsWith(QStringLiteral("PL"), Qt::CaseInsensitive))
        s = s.mid(2);
    if (s.size() != 26 || !allDigits(s))
        return false;
    // The first two digits are the check digits. The remaining 24 are recomputed and compared with
    // them.
    return checkDigits(s.mid(2)) == s.left(2);
}

int chooseKadd(const QList<std::optional<int>>& taken, std::optional<int> current)
{
    auto isTaken = [&taken](int digit) {
        for (const std::optional<int>& t : taken)
            if (t && *t == digit)
                return true;
        return false;
    };
    // For taken {1, 2, empty} the result is 3. When 1 to 9 are all taken and the highest is 11,
    // the result is 12.
    for (int i = 1; i <= 9; ++i)
        if (!isTaken(i))
            return i;
    // The student's current digit also counts toward the highest, even when `taken` does not hold
    // it.
    int highest = current.value_or(0);
    for (const std::optional<int>& t : taken)
        if (t)
            highest = std::max(highest, *t);
    return highest + 1;
}
