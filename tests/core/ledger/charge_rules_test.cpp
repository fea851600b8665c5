/*
 * These tests check the pure rules of ChargeRules without a database: parsing typed amounts,
 * moving a due date to a pay day, checking a split of a charge, due dates, cleaning and checking
 * titles, and who may edit an account. Each check returns an empty string to accept and a message
 * to refuse, and that is what the assertions compare.
 */
#include "core/ledger/charge_rules.h"

#include <gtest/gtest.h>

namespace {
// Success yields the amount with two decimals and refusal yields "refused: " plus the message, so
// one expected string covers both outcomes.
std::string parsed(const char* text)
{
    Money amount;
    const QString refused = ChargeRules::parseAmount(QString::fromUtf8(text), amount);
    return refused.isEmpty() ? amount.toDecimalString(2).toStdString() : "refused: " + refused.toStdString();
}
}

TEST(ChargeRules, TypedAmounts)
{
    // A space groups thousands, and a comma or dot marks decimals. Surrounding blanks are trimmed.
    // A dot used as a thousands separator is invalid. Above two decimals, zero or negative
    // amounts, blank input and amounts from 1000000000 up are each refused with their own message.
    // A 20-digit number counts as too large, not as invalid.
    const std::pair<const char*, const char*> cases[] = {
        {"1 234,56", "1234.56"},
        {"1234.56", "1234.56"},
        {"250", "250.00"},
        {" 0,01 ", "0.01"},
        {"12,34567", "refused: Kwota obciążenia może mieć najwyżej dwa miejsca po przecinku."},
        {"12,345", "refused: Kwota obciążenia może mieć najwyżej dwa miejsca po przecinku."},
        {"-5", "refused: Kwota obciążenia musi być większa od zera."},
        {"0", "refused: Kwota obciążenia musi być większa od zera."},
        {"", "refused: Podaj kwotę obciążenia."},
        {"   ", "refused: Podaj kwotę obciążenia."},
        {"1000000000", "refused: Kwota obciążenia jest za duża."},
        {"99999999999999999999", "refused: Kwota obciążenia jest za duża."},
        {"12a", "refused: Nieprawidłowa kwota: 12a"},
        {"1.234,56", "refused: Nieprawidłowa kwota: 1.234,56"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parsed(text), expected) << text;
}

TEST(ChargeRules, PayDays)
{
    struct Case {
        QDate due;
        int day;
        QDate expected;
    };
    // The date moves to the given day of its own month, clamped to the month's end: 31 in a 30-day
    // month gives day 30, and February gives 29 in a leap year and 28 otherwise. Day 1 can move a
    // date earlier. Days 0 and 32 give a null date, and checkPayDay accepts the ends 1 and 31.
    const Case cases[] = {
        {QDate(2026, 4, 10), 31, QDate(2026, 4, 30)},
        {QDate(2024, 2, 1), 31, QDate(2024, 2, 29)},
        {QDate(2025, 2, 1), 30, QDate(2025, 2, 28)},
        {QDate(2024, 2, 1), 29, QDate(2024, 2, 29)},
        {QDate(2026, 1, 31), 1, QDate(2026, 1, 1)},
        {QDate(2026, 3, 5), 31, QDate(2026, 3, 31)},
        {QDate(2026, 3, 5), 0, QDate()},
        {QDate(2026, 3, 5), 32, QDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChargeRules::withPayDay(c.due, c.day), c.expected) << c.due.toString().toStdString() << " " << c.day;
    EXPECT_FALSE(ChargeRules::checkPayDay(0).isEmpty());
    EXPECT_FALSE(ChargeRules::checkPayDay(32).isEmpty());
    EXPECT_TRUE(ChargeRules::checkPayDay(1).isEmpty());
    EXPECT_TRUE(ChargeRules::checkPayDay(31).isEmpty());
}

TEST(ChargeRules, SplitDueTitleAndRights)
{
    const Money whole = Money::fromWhole(1000);
    // The first part must lie strictly between zero and the whole and be in whole grosze. Against
    // 1000, 0.01 and 999.99 pass. Zero, the whole, 1001, a negative part and 400.0001 fail;
    // fromUnits counts ten-thousandths.
    const std::pair<Money, bool> splits[] = {
        {Money::fromWhole(400), true}, {Money::fromGrosze(1), true}, {Money::fromGrosze(99999), true},
        {Money(), false}, {whole, false}, {Money::fromWhole(1001), false}, {-Money::fromWhole(5), false},
        {Money::fromUnits(4000001), false}, // 400.0001: not whole grosze
    };
    for (const auto& [first, accepted] : splits)
        EXPECT_EQ(ChargeRules::checkSplit(whole, first).isEmpty(), accepted) << first.toDecimalString().toStdString();

    const QDate today(2026, 12, 14);
    // A charge is due on or before today and never with a null date. The preset due date is the
    // day after today.
    EXPECT_TRUE(ChargeRules::isDue(today, today));
    EXPECT_TRUE(ChargeRules::isDue(today.addDays(-400), today));
    EXPECT_FALSE(ChargeRules::isDue(today.addDays(1), today));
    EXPECT_FALSE(ChargeRules::isDue(QDate(), today));
    EXPECT_EQ(ChargeRules::presetDueDate(today), QDate(2026, 12, 15));

    // Blanks just inside parentheses are removed, even with no closing parenthesis. Titles of up
    // to 250 characters are accepted; 251 characters or only blanks are refused.
    const std::pair<const char*, const char*> titles[] = {
        {"Czesne ( rata 1 )", "Czesne (rata 1)"},
        {"Opłata (   x   )", "Opłata (x)"},
        {"Bez ( nawiasów", "Bez (nawiasów"},
        {"Legitymacja *", "Legitymacja *"},
    };
    for (const auto& [typed, stored] : titles)
        EXPECT_EQ(ChargeRules::cleanTitle(QString::fromUtf8(typed)), QString::fromUtf8(stored));
    EXPECT_FALSE(ChargeRules::checkTitle(QString(251, QLatin1Char('x'))).isEmpty());
    EXPECT_TRUE(ChargeRules::checkTitle(QString(250, QLatin1Char('x'))).isEmpty());
    EXPECT_FALSE(ChargeRules::checkTitle(QStringLiteral("  ")).isEmpty());

    // A settled account is closed to everyone; otherwise "Modyfikacja" decides, empty included.
    EXPECT_FALSE(ChargeRules::ledgerEditable(QVariant(1), true));
    EXPECT_TRUE(ChargeRules::ledgerEditable(QVariant(), true));
    EXPECT_FALSE(ChargeRules::ledgerEditable(QVariant(), false));
    EXPECT_FALSE(ChargeRules::ledgerEditable(QVariant(0), false));
    EXPECT_TRUE(ChargeRules::ledgerEditable(QVariant(0), true));
}
