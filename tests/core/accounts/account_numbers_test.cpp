/*
 * Tests the account-number helpers as plain functions with no database: validating a typed account
 * number, taking the remainder mod 97 of a digit string, grouping digits for display, building the
 * 12-digit number part and the full 26-digit virtual account, and choosing a free extra digit. The
 * virtual-account test chains these helpers. It feeds virtualNumberPart into NumerWirtualny, then
 * checks the result with SprawdzRachunek and formats it with GrupujRachunek, so the helpers are
 * expected to agree with each other.
 */
#include "core/accounts/account_numbers.h"

#include <gtest/gtest.h>

namespace {
// A published valid Polish account number.
const QString published = QStringLiteral("61109010140000071219812874");
// Twelve digits is the prefix length NumerWirtualny accepts; the cases at the end of
// VirtualAccountCarriesValidCheckDigits show that 11 or 13 digits, or a letter, give an empty
// result.
const QString prefix = QStringLiteral("109010140002");

TEST(AccountNumbers, CheckAcceptsValidNumbersTypedAnyWay)
{
    // Spaces anywhere, and a country code "PL" in either case with or without a space after it,
    // must all reach the same 26 digits before the check.
    for (const QString& text : {published, QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"), QStringLiteral("pl61109010140000071219812874"),
                                QStringLiteral(" 6110 90101400 0007121 98128 74 "), QStringLiteral("PL 61 1090 1014 0000 0712 1981 2874")})
        EXPECT_TRUE(SprawdzRachunek(text)) << text.toStdString();
}

TEST(AccountNumbers, CheckRejectsEveryOneDigitChangeAndWrongShapes)
{
    for (int i = 0; i < published.size(); ++i) {
        for (int delta = 1; delta <= 9; ++delta) {
            QString changed = published;
            // Each of the 26 positions is replaced in turn by each of the other nine digits, via
            // (digit + delta) mod 10. All 234 variants must fail, since the mod-97 check catches
            // every single-digit substitution.
            changed[i] = QChar('0' + (published[i].unicode() - '0' + delta) % 10);
            EXPECT_FALSE(SprawdzRachunek(changed)) << changed.toStdString();
        }
    }
    // The wrong shapes are: 25 and 27 digits, empty, a bare "PL", a country code other than PL,
    // hyphens as separators, a letter among the digits, and a doubled "PL".
    for (const QString& text : {published.left(25), published + QLatin1Char('0'), QString(), QStringLiteral("PL"),
                                QStringLiteral("DE61109010140000071219812874"), QStringLiteral("61-1090-1014-0000-0712-1981-2874"),
                                QStringLiteral("PL61 1090 1014 0000 0712 1981 287A"), QStringLiteral("PLPL61109010140000071219812874")})
        EXPECT_FALSE(SprawdzRachunek(text)) << text.toStdString();
}

TEST(AccountNumbers, RemainderTakenSixDigitsAtATimeIsTheRemainder)
{
    EXPECT_EQ(remainder97(QStringLiteral("0")), 0);
    EXPECT_EQ(remainder97(QStringLiteral("96")), 96);
    // Nineteen digits still fit in a long long, so the expected value can be computed directly and
    // compared with the chunked computation.
    EXPECT_EQ(remainder97(QStringLiteral("1234567890123456789")), int(1234567890123456789LL % 97));
    // The IBAN rearrangement puts the 24-digit number first, then "2521" for the letters P and L,
    // then the two check digits; a valid account leaves remainder 1.
    EXPECT_EQ(remainder97(published.mid(2) + QStringLiteral("2521") + published.left(2)), 1);
    // A non-digit anywhere in the string is reported as -1 rather than as a remainder.
    EXPECT_EQ(remainder97(QStringLiteral("12a")), -1);
}

// Grouping removes spaces first, then emits two characters and then groups of four. It counts
// characters, not digits, so a leading "PL" takes the first group and shifts the rest. That is why
// callers group the bare digits and prepend "PL" afterwards.
TEST(AccountNumbers, Grouping)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"6", "6"},
        {"61", "61"},
        {"611", "61 1"},
        {"61109010140000071219812874", "61 1090 1014 0000 0712 1981 2874"},
        {"6 11090 1014000007121 9812874", "61 1090 1014 0000 0712 1981 2874"},
        {"PL61109010140000071219812874", "PL 6110 9010 1400 0007 1219 8128 74"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrupujRachunek(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Every non-empty expected part reads as the extra digit, then "00", then the album number,
// left-padded with zeros to 12 digits. For example, kadd 1 with album 12345 gives 1, 00, 12345,
// which is 000010012345. With no kadd, only the album is padded.
TEST(AccountNumbers, NumberPartOfAVirtualAccount)
{
    const struct {
        std::optional<int> kadd;
        const char* album;
        const char* part;
    } cases[] = {
        {1, "12345", "000010012345"},
        {std::nullopt, "12345", "000000012345"},
        {1, "123456", "000100123456"}, // the digit leaves the last eight
        {10, "12345", "000100012345"},
        {0, "7", "000000000007"},
        {9, "123456789", "900123456789"},
        {9, "1234567890", ""}, // 13 digits: never cut
        {std::nullopt, "", ""},
        {1, "12a45", ""},
        {1, "-1234", ""},
        {-1, "12345", ""},
        {std::nullopt, " 12345 ", "000000012345"},
    };
    // An empty result covers an over-long part, an empty album, a letter, a minus sign and a
    // negative kadd. Surrounding spaces in the album are trimmed.
    for (const auto& c : cases)
        EXPECT_EQ(virtualNumberPart(c.kadd, QString::fromLatin1(c.album)), QString::fromLatin1(c.part)) << c.album;
}

TEST(AccountNumbers, VirtualAccountCarriesValidCheckDigits)
{
    // The result is the two check digits, then the 12-digit prefix, then the 12-digit number part:
    // 26 digits in all.
    const QString account = NumerWirtualny(virtualNumberPart(1, QStringLiteral("12345")), prefix);
    ASSERT_EQ(account.size(), 26);
    EXPECT_TRUE(SprawdzRachunek(account));
    EXPECT_EQ(QStringLiteral("PL") + GrupujRachunek(account), QStringLiteral("PL12 1090 1014 0002 0000 1001 2345"));
    // 98 minus the remainder below ten keeps its leading zero.
    EXPECT_EQ(GrupujRachunek(NumerWirtualny(virtualNumberPart(std::nullopt, QStringLiteral("10007")), prefix)),
              QStringLiteral("06 1090 1014 0002 0000 0001 0007"));
    // Without a 12-digit prefix nothing unverifiable is made.
    for (const QString& bad : {QString(), QStringLiteral("10901014000"), QStringLiteral("1090101400021"), QStringLiteral("1090101400x2")})
        EXPECT_EQ(NumerWirtualny(QStringLiteral("000010012345"), bad), QString()) << bad.toStdString();
    // An empty number part also yields an empty account, even with a valid prefix.
    EXPECT_EQ(NumerWirtualny(QString(), prefix), QString());
}

// In every case the result is the smallest positive value not already taken. The student's own
// digit plays no part: {2,3} with own 3 gives 1. A null entry blocks nothing: {null,1} gives 2.
TEST(AccountNumbers, NewExtraDigit)
{
    using Taken = QList<std::optional<int>>;
    EXPECT_EQ(chooseKadd({}, std::nullopt), 1);
    EXPECT_EQ(chooseKadd(Taken{1, 2}, 1), 3);
    EXPECT_EQ(chooseKadd(Taken{std::nullopt, 1}, std::nullopt), 2);
    EXPECT_EQ(chooseKadd(Taken{2, 3}, 3), 1);
    EXPECT_EQ(chooseKadd(Taken{1, 2, 3, 4, 5, 6, 7, 8, 9}, 9), 10);
    // A record already at 10: the next free digit, not the student's own plus one.
    EXPECT_EQ(chooseKadd(Taken{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5), 11);
}
}
