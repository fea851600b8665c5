#include "core/util/money.h"

#include <gtest/gtest.h>

TEST(Money, ParsesPlainDecimalsInBothNotations)
{
    struct Case {
        const char* text;
        std::int64_t units;
    };
    const Case cases[] = {{"12.5", 125000}, {"12,50", 125000}, {"-0,01", -100}, {"1 234,56", 12345600},
                          {"0.0001", 1}, {"+7", 70000}, {"-12.3456", -123456}};
    for (const Case& c : cases) {
        const auto m = Money::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->units(), c.units) << c.text;
    }
    for (const char* bad : {"", "abc", "1.2.3", "1,23456", "12zł", "-", "1e5"})
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Money, RoundsHalfToEven)
{
    struct Case {
        std::int64_t units;
        std::int64_t round2;
        const char* twoPlaces;
    };
    // 12.3450 -> 12.34 (4 is even), 12.3550 -> 12.36, -12.3450 -> -12.34, 12.3451 -> 12.35
    const Case cases[] = {{123450, 123400, "12.34"}, {123550, 123600, "12.36"}, {-123450, -123400, "-12.34"},
                          {123451, 123500, "12.35"}, {-123456, -123500, "-12.35"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Money::fromUnits(c.units).round2().units(), c.round2) << c.units;
        EXPECT_EQ(Money::fromUnits(c.units).toDecimalString(2), QString::fromLatin1(c.twoPlaces)) << c.units;
    }
}

TEST(Money, ProductsRoundOnceToFourPlaces)
{
    // 1000.00 * 10% / 365 = 0.27397... -> 0.2740
    EXPECT_EQ(Money::fromWhole(1000).mulDiv(10, 100 * 365).toDecimalString(), QStringLiteral("0.2740"));
    // a third of a grosz-exact amount
    EXPECT_EQ(Money::fromWhole(100).mulDiv(1, 3).toDecimalString(), QStringLiteral("33.3333"));
    // exact tie at the fifth place goes to even: 0.00005 -> 0.0000, 0.00015 -> 0.0002
    EXPECT_EQ(Money::fromUnits(1).mulDiv(1, 2).units(), 0);
    EXPECT_EQ(Money::fromUnits(3).mulDiv(1, 2).units(), 2);
    EXPECT_EQ(Money::fromUnits(-3).mulDiv(1, 2).units(), -2);
}
