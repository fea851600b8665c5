#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

// An amount of money: a signed count of ten-thousandths, like the server's
// money type. Sums are exact; products and quotients round once, half to even,
// to four places. There is deliberately no constructor from double.
class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromWhole(std::int64_t whole) { return Money(whole * Scale); }
    // Grosze: 1234 gives 12.34.
    static constexpr Money fromGrosze(std::int64_t grosze) { return Money(grosze * 100); }

    // "1234.5", "-0,01", "1 234,56", "12.3456": a plain decimal with '.' or ','
    // and at most four decimals. Anything else gives no value.
    static std::optional<Money> parse(QStringView text);

    constexpr std::int64_t units() const { return units_; }
    constexpr bool isZero() const { return units_ == 0; }
    constexpr bool isNegative() const { return units_ < 0; }

    // "-12.3400" with the given number of decimals (0..4), '.' as separator,
    // rounding half to even when fewer than four places are asked for.
    QString toDecimalString(int decimals = 4) const;

    constexpr Money operator-() const { return Money(-units_); }
    constexpr Money operator+(Money o) const { return Money(units_ + o.units_); }
    constexpr Money operator-(Money o) const { return Money(units_ - o.units_); }
    constexpr Money& operator+=(Money o) { units_ += o.units_; return *this; }
    constexpr Money& operator-=(Money o) { units_ -= o.units_; return *this; }
    constexpr auto operator<=>(const Money&) const = default;

    // this * numerator / denominator, rounded once to four places, half to even.
    Money mulDiv(std::int64_t numerator, std::int64_t denominator) const;
    Money abs() const { return Money(units_ < 0 ? -units_ : units_); }

    // Rounded to whole grosze (two places), half to even.
    Money round2() const;

private:
    constexpr explicit Money(std::int64_t u) : units_(u) {}
    std::int64_t units_ = 0;
};

// Divides exactly-held integers with one rounding, half to even. The building
// block of every product and quotient of money.
std::int64_t divideHalfEven(__int128 numerator, __int128 denominator);
