/*
 * Tests the pure helpers in TuitionRules, with no database. Covered are series expansion and its
 * title placeholders, the title rules and limits, the text saying which scheme applies, and the
 * serial and Nalicz due-date rules keyed on words in the title. The base date for count-from-today
 * and the cleaning and splitting of promotion codes are checked too.
 */
#include "core/tuition/tuition_rules.h"

#include <gtest/gtest.h>

using namespace TuitionRules;

TEST(TuitionRules, SeriesStepsFromThePreviousDateAndFillsTheTitle)
{
    // Each step adds a month to the previous date, not to the start, so 01-31 becomes 02-28 and
    // then stays on the 28th (03-28). $m is the month, $r the year and $n the position.
    const auto items = series(QStringLiteral("Czesne za $m $r ($n)"), QDate(2025, 1, 31), 3);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].date, QDate(2025, 1, 31));
    EXPECT_EQ(items[1].date, QDate(2025, 2, 28));
    EXPECT_EQ(items[2].date, QDate(2025, 3, 28));
    EXPECT_EQ(items[0].title, QStringLiteral("Czesne za 1 2025 (1)"));
    EXPECT_EQ(items[2].title, QStringLiteral("Czesne za 3 2025 (3)"));
    // Across the year: no leading zeros, the year follows the date.
    const auto turn = series(QStringLiteral("$m/$r"), QDate(2025, 12, 5), 2);
    EXPECT_EQ(turn[1].title, QStringLiteral("1/2026"));
}

TEST(TuitionRules, FamilyTitleRules)
{
    // The title comes from the default format, so the two family rules are tested on what a
    // default series produces.
    const QString january = series(defaultSeriesFormat, QDate(2025, 1, 10), 1)[0].title;
    EXPECT_EQ(standardTitle(january), QStringLiteral("Czesne rata z 1 2025"));
    EXPECT_EQ(nonStandardTitle(january), QStringLiteral("Czesne - rata z 1 2025"));
    // Only the first hyphen goes.
    EXPECT_EQ(standardTitle(QStringLiteral("Rata - 1 - jesień")), QStringLiteral("Rata 1 - jesień"));
    // 251 characters is one over the 250 limit.
    EXPECT_EQ(checkTitle(QString(251, QLatin1Char('x'))), QStringLiteral("Tytuł raty może mieć najwyżej 250 znaków."));
    // Counts of 0 and 10000 are refused and 12 is accepted.
    EXPECT_FALSE(checkSeriesCount(0).isEmpty());
    EXPECT_FALSE(checkSeriesCount(10000).isEmpty());
    EXPECT_TRUE(checkSeriesCount(12).isEmpty());
}

TEST(TuitionRules, WhichSchemeApplies)
{
    // A non-standard scheme wins on either tab, even beside a standard one.
    EXPECT_EQ(whichSchemeText(true, true, 2, 3),
              QStringLiteral("Studentom będą naliczane raty czesnego wg. schematu niestandardowego, widocznego na karcie \"Niestandardowe\"."));
    EXPECT_EQ(whichSchemeText(true, false, 0, 3),
              QStringLiteral("Studentom będą naliczane raty czesnego wg. schematu standardowego, widocznego na karcie \"Standardowe\"."));
    EXPECT_EQ(whichSchemeText(true, true, 0, 0), QStringLiteral("Nie ma schematów czesnego dla tej specjalności."));
    EXPECT_EQ(whichSchemeText(false, true, 2, 3), QString());
}

TEST(TuitionRules, SerialDueDatesByTitle)
{
    // The contract day 2023-09-20 is both the contract and the base, so every offset is counted
    // from it: +1 is 09-21, +14 is 10-04, +74 is 12-03, +120 is 2024-01-18 and +180 is 2024-03-18.
    const QDateTime contract(QDate(2023, 9, 20), QTime(0, 0));
    const QDate own(2030, 1, 1);
    struct Case {
        const char* title;
        int kind;
        QDate due;
    };
    const Offsets ordinary;
    const Case cases[] = {
        {"Wpisowe", Monthly, QDate(2023, 9, 21)},
        {"Rata 1", Monthly, QDate(2023, 10, 4)},
        {"Rata 2", Monthly, QDate(2023, 12, 3)},   // 74 days
        {"Rata 3", Monthly, QDate(2024, 1, 18)},   // 120
        {"4 rata", Monthly, QDate(2024, 3, 18)},   // 180
        {"Rata 12", Monthly, QDate(2023, 10, 4)},  // contains "ata 1"
        {"Certyfikat IOS", Monthly, QDate(2023, 10, 4)}, // the later rule wins
        {"Opłata IOS", Raty6, QDate(2023, 9, 20)},
        {"Rata 1", Raty6, own},                    // kind 3 knows only the first two rules
        {"2 Rata", Semester, QDate(2024, 1, 18)},  // E = 120
        {"Opłata jednorazowa", Yearly, QDate(2023, 10, 4)},
        {"Czesne roczne", Yearly, QDate(2023, 10, 4)},
        {"Legitymacja", Monthly, own},             // no rule: its own date
    };
    // own is a far date (2030-01-01) so that a title no rule matches is easy to recognise in the
    // results.
    for (const Case& c : cases)
        EXPECT_EQ(serialDueDate(QString::fromUtf8(c.title), c.kind, contract, contract, ordinary, own), c.due) << c.title << " " << c.kind;

    // The promotion offsets give Rata 2 at +44 days (11-03) for monthly but +74 (12-03) for
    // semester. The summer edition gives Rata 4 at +90 (12-19).
    EXPECT_EQ(serialDueDate(QStringLiteral("Rata 2"), Monthly, contract, contract, offsetsFor(BranchKind::Promotion), own),
              QDate(2023, 11, 3));
    EXPECT_EQ(serialDueDate(QStringLiteral("Rata 2"), Semester, contract, contract, offsetsFor(BranchKind::Promotion), own),
              QDate(2023, 12, 3));
    EXPECT_EQ(serialDueDate(QStringLiteral("Rata 4"), Monthly, contract, contract, offsetsFor(BranchKind::SummerEdition), own),
              QDate(2023, 12, 19));
}

TEST(TuitionRules, CountFromTodayKeepsTheDayNotTheTime)
{
    const QDateTime contract(QDate(2023, 9, 20), QTime(0, 0));
    const QDateTime now(QDate(2024, 5, 10), QTime(10, 0));
    // With count-from-today, the base is now; without it, the base is the contract.
    const QDateTime base = baseDate(contract, true, now);
    EXPECT_EQ(base, now);
    EXPECT_EQ(baseDate(contract, false, now), contract);
    EXPECT_EQ(baseDate(contract, true, QDateTime(QDate(2020, 1, 1), QTime(9, 0))), QDateTime(QDate(2021, 8, 18), QTime(0, 0)));
    const Offsets o;
    const QDate own;
    // From the base 2024-05-10, the offsets 14, 74, 120 and 180 give 05-24, 07-23, 09-07 and
    // 11-06. Wpisowe still counts from the contract (2023-09-21).
    EXPECT_EQ(serialDueDate(QStringLiteral("Rata 1"), Monthly, contract, base, o, own), QDate(2024, 5, 24));
    EXPECT_EQ(serialDueDate(QStringLiteral("Rata 2"), Monthly, contract, base, o, own), QDate(2024, 7, 23));
    EXPECT_EQ(serialDueDate(QStringLiteral("Rata 3"), Monthly, contract, base, o, own), QDate(2024, 9, 7));
    EXPECT_EQ(serialDueDate(QStringLiteral("Rata 4"), Monthly, contract, base, o, own), QDate(2024, 11, 6));
    EXPECT_EQ(serialDueDate(QStringLiteral("Wpisowe"), Monthly, contract, base, o, own), QDate(2023, 9, 21));
}

TEST(TuitionRules, NaliczMovesFollowTheOpenTab)
{
    const QDate c(2025, 9, 1), own(2025, 10, 15);
    // From 2025-09-01, Rata 2 is +60 on the Monthly tab (10-31) and +120 on the Semester tab
    // (12-30). Other tabs, other titles and a missing contract all fall back to own.
    EXPECT_EQ(naliczDueDate(OpenTab::Monthly, QStringLiteral("Rata 2"), c, own), QDate(2025, 10, 31));
    EXPECT_EQ(naliczDueDate(OpenTab::Semester, QStringLiteral("Rata 2"), c, own), QDate(2025, 12, 30));
    EXPECT_EQ(naliczDueDate(OpenTab::Yearly, QStringLiteral("Rata 2"), c, own), own);
    EXPECT_EQ(naliczDueDate(OpenTab::Raty6, QStringLiteral("Wpisowe"), c, own), own);
    EXPECT_EQ(naliczDueDate(OpenTab::None, QStringLiteral("Rata 1"), c, own), own);
    EXPECT_EQ(naliczDueDate(OpenTab::Monthly, QStringLiteral("Rata 1"), std::nullopt, own), own);
}

TEST(TuitionRules, CodesAreCleanedAndTakenApart)
{
    // Whitespace and punctuation are dropped and letters, Polish ones included, are upper-cased;
    // an input made only of such characters becomes empty.
    EXPECT_EQ(cleanCode(QStringLiteral("  ab%c.1,\t\n")), QStringLiteral("ABC1"));
    EXPECT_EQ(cleanCode(QStringLiteral("żółw")), QStringLiteral("ŻÓŁW"));
    EXPECT_EQ(cleanCode(QStringLiteral(" %^.,!@#$&*(<> ")), QString());
    struct Case {
        const char* kodprom;
        const char* k;
        const char* l;
        int n;
    };
    // k is the cleaned code, l its letters and n its number. Letters split by digits leave n at 0,
    // and a number too large to hold also gives 0.
    const Case cases[] = {
        {"abc0012", "ABC0012", "ABC", 12},
        {"ABC", "ABC", "ABC", 0},
        {"0042", "0042", "", 42},            // all digits
        {"12ABC", "12ABC", "ABC", 12},        // letters after digits
        {"AB12C", "AB12C", "ABC", 0},         // the letters are not one piece
        {"ABC99999999999", "ABC99999999999", "ABC", 0}, // overflows
        {"", "", "", 0},
    };
    for (const Case& c : cases) {
        const CodeParts p = splitCode(QString::fromUtf8(c.kodprom));
        EXPECT_EQ(p.k, QString::fromUtf8(c.k)) << c.kodprom;
        EXPECT_EQ(p.l, QString::fromUtf8(c.l)) << c.kodprom;
        EXPECT_EQ(p.n, c.n) << c.kodprom;
    }
    // The range is printed as the letters followed by numbers padded to four digits.
    EXPECT_EQ(rangeText(QStringLiteral("ABC"), 1, 50), QStringLiteral("Numer od ABC0001 do ABC0050"));
    // Each dot and slash becomes an underscore, so "../../" turns into six underscores; an empty
    // name becomes a single underscore.
    EXPECT_EQ(safeFileName(QStringLiteral("../../etc/passwd")), QStringLiteral("______etc_passwd"));
    EXPECT_EQ(safeFileName(QString()), QStringLiteral("_"));
}
