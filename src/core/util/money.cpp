/*
 * Arithmetic on Money's int64 count of ten-thousandths. divideHalfEven does the single rounding on
 * 128-bit intermediates, and toDecimalString, mulDiv and round2 are all built on it. parse reads
 * decimal text straight into units, with no floating point.
 */
#include "core/util/money.h"

std::int64_t divideHalfEven(__int128 numerator, __int128 denominator)
{
    // The denominator is made positive so the remainder takes the numerator's sign; C++ division
    // truncates toward zero.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 q = numerator / denominator;
    __int128 r = numerator % denominator;
    if (r != 0) {
        const bool negative = r < 0;
        const __int128 twice = (negative ? -r : r) * 2;
        // A remainder of exactly half goes to the even quotient: 25/10 gives q 2 and stays 2;
        // 35/10 gives 4; -35/10 has q -3 and r -5, so it gives -4.
        if (twice > denominator || (twice == denominator && (q % 2 != 0)))
            q += negative ? -1 : 1;
    }
    return static_cast<std::int64_t>(q);
}

std::optional<Money> Money::parse(QStringView text)
{
    QString s = text.trimmed().toString();
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    // Plain, no-break and narrow no-break spaces are removed anywhere in the text, so "1 234,56"
    // reads as 1234.56.
    s.remove(QChar(0x202F));
    if (s.isEmpty())
        return std::nullopt;
    bool negative = false;
    int i = 0;
    if (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+')) {
        negative = s[0] == QLatin1Char('-');
        i = 1;
    }
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool seenSeparator = false;
    bool seenDigit = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (seenSeparator)
                return std::nullopt;
            seenSeparator = true;
            continue;
        }
        // isDigit also accepts digits of other scripts; the check against '9' keeps only ASCII
        // 0-9.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        seenDigit = true;
        const int d = c.unicode() - '0';
        if (seenSeparator) {
            if (++fractionDigits > 4)
                return std::nullopt;
            fraction = fraction * 10 + d;
        } else {
            // Stops before whole * Scale plus a four-digit fraction could exceed INT64_MAX.
            if (whole > (INT64_MAX / Scale - 9) / 10)
                return std::nullopt;
            whole = whole * 10 + d;
        }
    }
    // Text with no digit at all, such as "-" or ",", gives no value.
    if (!seenDigit)
        return std::nullopt;
    // Pads the fraction to four places: "12.3" gives fraction 3000, so 123000 units.
    for (int k = fractionDigits; k < 4; ++k)
        fraction *= 10;
    const std::int64_t units = whole * Scale + fraction;
    return Money(negative ? -units : units);
}

QString Money::toDecimalString(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    std::int64_t divisor = 1;
    for (int k = decimals; k < 4; ++k)
        divisor *= 10;
    // For example, 123450 units with 2 decimals divide by 100 to 1234.5, which rounds to even as
    // 1234 and prints "12.34".
    const std::int64_t scaled = divideHalfEven(units_, divisor);
    const bool negative = scaled < 0;
    // Negating through unsigned keeps the magnitude correct even for the most negative int64.
    const std::uint64_t magnitude = negative ? -static_cast<std::uint64_t>(scaled) : scaled;
    std::uint64_t pow = 1;
    for (int k = 0; k < decimals; ++k)
        pow *= 10;
    QString out = QString::number(magnitude / pow);
    if (decimals > 0)
        out += QLatin1Char('.') + QString::number(magnitude % pow).rightJustified(decimals, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + out : out;
}

Money Money::mulDiv(std::int64_t numerator, std::int64_t denominator) const
{
    return Money(divideHalfEven(static_cast<__int128>(units_) * numerator, denominator));
}

Money Money::round2() const
{
    // For example, 12345 units (1.2345) divide by 100 to 123, giving 12300 (1.23); 12350 gives 124
    // and so 12400.
    return Money(divideHalfEven(units_, 100) * 100);
}
