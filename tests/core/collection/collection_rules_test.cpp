/*
 * Tests the collection rules without a database: interest and days late on the statement of
 * payments, the printed interest, the default periods of upcoming charges and transfer slips, the
 * check on a period's dates, amounts as text and in words, and the placeholders filled into demand
 * letters. Each table case carries its name or input into the failure message. The letter tests
 * build a LetterStudent by hand and read letterPlaceholders, a list of name and value pairs,
 * through a lookup or a map.
 */
#include "core/collection/collection_rules.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {
// Dereferences the parse result, so only valid literals may be passed.
Money zl(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}
// Reads an ISO date; a malformed text would give an invalid QDate.
QDate day(const char* iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}
}

// The interest column of the statement of payments: contractual 0.2 % a
// day, statutory by the rate of each day from the rate periods (the days
// before any period keep the rates of their time), nothing for scholarships,
// payments on time or old charges.
TEST(CollectionRulesTest, StatementInterestByKindRateAndDates)
{
    // Rates are scaled by 10000 per percent, 107500 being the 10.75 % of the worked comment below;
    // the two periods meet between 2 and 3 July.
    const std::vector<RatePeriod> rates = {
        {{day("2025-05-08"), day("2025-07-02")}, 107500},
        {{day("2025-07-03"), day("2025-09-03")}, 105000},
    };
    const struct {
        const char* name;
        // 0 is contractual and 1 statutory; 7 has no rule and gives no interest, though its days
        // late still count.
        int kind;
        const char* due;
        const char* paid;
        bool scholarship;
        // interest is what statementInterest returns and printed what statementInterestText shows:
        // for the charge due before 4 January 2005 the amount is still 20 while the text prints 0
        // zł.
        const char* interest;
        const char* printed;
        int late;
    } cases[] = {
        {"contractual", 0, "2026-03-10", "2026-03-20", false, "20", "20 zł", 10},
        {"statutory 2006 at its own rate", 1, "2006-03-10", "2006-03-20", false, "3.151", "3,151 zł", 10},
        {"statutory 2005 before the change", 1, "2005-10-10", "2005-10-14", false, "1.4796", "1,4796 zł", 4},
        // 1000 x 10.75 % / 365 = 0.2945 for four days, x 10.5 % = 0.2877 for two.
        {"statutory across two periods of 2025", 1, "2025-06-28", "2025-07-04", false, "1.7534", "1,7534 zł", 6},
        {"statutory where no period holds after 2008", 1, "2020-01-10", "2020-01-20", false, "0", "0 zł", 10},
        {"scholarship payment", 0, "2026-03-10", "2026-03-20", true, "0", "0 zł", 10},
        {"paid on the due date", 0, "2026-03-10", "2026-03-10", false, "0", "0 zł", 0},
        {"paid early", 1, "2026-03-10", "2026-03-01", false, "0", "0 zł", 0},
        {"charge due before 4 January 2005", 0, "2005-01-03", "2005-01-13", false, "20", "0 zł", 0},
        {"unknown interest kind", 7, "2026-03-10", "2026-03-20", false, "0", "0 zł", 10},
    };
    for (const auto& c : cases) {
        // The amount is always 1000. Across two periods the late days 29 June to 2 July fall in
        // the first and 3 and 4 July in the second: 4 x 0.2945 + 2 x 0.2877 = 1.1780 + 0.5754 =
        // 1.7534.
        const Money interest = statementInterest(c.kind, zl("1000"), day(c.due), day(c.paid), c.scholarship, rates);
        EXPECT_EQ(interest, zl(c.interest)) << c.name << ": " << interest.toDecimalString().toStdString();
        // Scholarship cases check only the amount; their printed text is not compared.
        if (!c.scholarship) {
            EXPECT_EQ(statementInterestText(interest, day(c.due), day(c.paid)), QString::fromUtf8(c.printed)) << c.name;
        }
        // Days late come from the dates alone: paid minus due, 0 when paid on or before the due
        // date, and 0 for the charge due before 4 January 2005.
        EXPECT_EQ(statementLateDays(day(c.due), day(c.paid)), c.late) << c.name;
    }
}

TEST(CollectionRulesTest, DefaultPeriodsOfStatementsAndSlips)
{
    const struct {
        const char* today;
        const char* from;
        const char* upcomingTo;
        // Both periods start on the first of today's month and end five months on; slips end on
        // the 30th where that month has 31 days, but at February's end where February is last.
        const char* slipsTo;
    } cases[] = {
        {"2026-09-17", "2026-09-01", "2027-02-28", "2027-02-28"},
        {"2027-09-03", "2027-09-01", "2028-02-29", "2028-02-29"},
        {"2026-08-31", "2026-08-01", "2027-01-31", "2027-01-30"},
        {"2026-12-14", "2026-12-01", "2027-05-31", "2027-05-30"},
    };
    for (const auto& c : cases) {
        const DayPeriod upcoming = upcomingChargesPeriod(day(c.today));
        const DayPeriod slips = transferSlipsPeriod(day(c.today));
        EXPECT_EQ(upcoming.from, day(c.from)) << c.today;
        EXPECT_EQ(slips.from, day(c.from)) << c.today;
        EXPECT_EQ(upcoming.to, day(c.upcomingTo)) << c.today;
        EXPECT_EQ(slips.to, day(c.slipsTo)) << c.today;
    }
    // A start after the end names both dates as dd.MM.yyyy; a missing date gives its own message;
    // equal dates are a valid one-day period and give an empty string.
    EXPECT_EQ(periodProblem(day("2026-02-01"), day("2026-01-01")), QStringLiteral("Data początkowa okresu (01.02.2026) jest późniejsza niż końcowa (01.01.2026)."));
    EXPECT_EQ(periodProblem(QDate(), day("2026-01-01")), QStringLiteral("Podaj obie daty okresu."));
    EXPECT_EQ(periodProblem(day("2026-01-01"), day("2026-01-01")), QString());
}

TEST(CollectionRulesTest, AmountsAsPlainTextAndInWords)
{
    const struct {
        const char* amount;
        const char* plain;
    } cases[] = {{"1250.5", "1250,5"}, {"-1250.5", "-1250,5"}, {"3.151", "3,151"}, {"0", "0"}, {"12000", "12000"}, {"0.0001", "0,0001"}};
    for (const auto& c : cases)
        EXPECT_EQ(plainAmountText(zl(c.amount)), QString::fromLatin1(c.plain)) << c.amount;

    LetterStudent s;
    // Only the balance changes between cases; the letter kind is 1 and the date is fixed.
    for (const auto& [saldo, words] : std::initializer_list<std::pair<const char*, const char*>>{
             {"-2", "dwa złote 00/100"}, {"-1250.5", "jeden tysiąc dwieście pięćdziesiąt złotych 50/100"}, {"-1", "jeden złoty 00/100"}}) {
        s.saldo = zl(saldo);
        const LetterValues v = letterPlaceholders(s, 1, false, QDate(2026, 12, 14));
        // A placeholder missing from the list yields ?, so the comparison fails rather than
        // matching an empty value.
        const auto find = [&v](const char* name) {
            for (const auto& [n, value] : v)
                if (n == QString::fromLatin1(name))
                    return value;
            return QStringLiteral("?");
        };
        // Words spell the złote of the absolute balance and add the grosze as a fraction of 100:
        // -1250.5 ends in 50/100.
        EXPECT_EQ(find("<<SaldoSlownie>>"), QString::fromUtf8(words)) << saldo;
        // The balance is printed without its sign, as the plain text of its absolute value.
        EXPECT_EQ(find("<<Saldo>>"), plainAmountText(zl(saldo).abs()));
    }
    // The academic year of a start date joins the two years with a backslash; an invalid date
    // gives an empty string.
    EXPECT_EQ(academicYear(day("2024-10-01")), QStringLiteral("2024\\2025"));
    EXPECT_EQ(academicYear(QDate()), QString());
}

// The forms of address and the kind-2 placeholders for a woman and a man.
TEST(CollectionRulesTest, LetterPlaceholdersForWomanAndMan)
{
    LetterStudent s;
    s.imie = QStringLiteral("Zofia");
    s.nazwisko = QStringLiteral("Łęcka");
    s.numerAlbumu = QStringLiteral("4471");
    s.konto = QStringLiteral("12 3456");
    s.adresZameldowania = QStringLiteral("ul. Polna 1");
    s.miastoKor = QStringLiteral("Kraków");
    s.kodKor = QStringLiteral("30-001");
    s.numerUmowy = QStringLiteral("U/7");
    s.dataUmowy = day("2024-09-05");
    s.dataRozpoczecia = day("2024-10-01");
    s.saldo = zl("-1250.5");
    s.trybOdmiana = QStringLiteral("Niestacjonarne");
    s.kierunek = QStringLiteral("Finanse");
    s.poziom = QStringLiteral("I stopnia");
    s.allCost = QStringLiteral("9000");

    // Turns the pairs into a map, so the comparison ignores order; a repeated name would keep its
    // last value.
    const auto map = [](const LetterValues& v) {
        QMap<QString, QString> m;
        for (const auto& [name, value] : v)
            m.insert(name, value);
        return m;
    };
    s.plec = QStringLiteral("Kobieta");
    // Kind 2 with the flag set fills Dopisek with the resignation text; the man below uses false
    // and gets it empty.
    const QMap<QString, QString> woman = map(letterPlaceholders(s, 2, true, QDate(2026, 12, 4)));
    // Adres joins the registered street with the correspondence city and postcode, rokAkademicki
    // comes from the start date 2024-10-01, and Saldo drops the sign.
    const QMap<QString, QString> expectedWoman = {
        {QStringLiteral("<<Dopisek>>"), QStringLiteral("związanej z rezygnacją z umowy usług edukacyjnych")},
        {QStringLiteral("<<Data>>"), QStringLiteral("04.12.2026")},
        {QStringLiteral("<<MrsGender>>"), QStringLiteral("Szanowna Pani")},
        {QStringLiteral("<<Gender>>"), QStringLiteral("Panią")},
        {QStringLiteral("<<ImieNazwisko>>"), QStringLiteral("Zofia Łęcka")},
        {QStringLiteral("<<NumerAlbumu>>"), QStringLiteral("4471")},
        {QStringLiteral("<<nrKonta>>"), QStringLiteral("12 3456")},
        {QStringLiteral("<<Saldo>>"), QStringLiteral("1250,5")},
        {QStringLiteral("<<SaldoSlownie>>"), QStringLiteral("jeden tysiąc dwieście pięćdziesiąt złotych 50/100")},
        {QStringLiteral("<<Adres>>"), QStringLiteral("ul. Polna 1, Kraków 30-001")},
        {QStringLiteral("<<tryb>>"), QStringLiteral("Niestacjonarne")},
        {QStringLiteral("<<rokAkademicki>>"), QStringLiteral("2024\\2025")},
        {QStringLiteral("<<kierunek>>"), QStringLiteral("Finanse")},
        {QStringLiteral("<<char>>"), QStringLiteral("a")},
        {QStringLiteral("<<char2>>"), QStringLiteral("a")},
        {QStringLiteral("<<varietyGender>>"), QStringLiteral("Pani")},
        {QStringLiteral("<<varietyGender2>>"), QStringLiteral("Pani")},
        {QStringLiteral("<<Gender2>>"), QStringLiteral("Pani")},
        {QStringLiteral("<<poziom>>"), QStringLiteral("I stopnia")},
        {QStringLiteral("<<umowa>>"), QStringLiteral("U/7")},
        {QStringLiteral("<<dataUmowy>>"), QStringLiteral("05.09.2024")},
        {QStringLiteral("<<allCost>>"), QStringLiteral("9000")},
    };
    EXPECT_EQ(woman, expectedWoman);

    s.plec = QStringLiteral("Mężczyzna");
    // The checks below cover Dopisek and the gendered forms, the fields that differ from the
    // woman's letter.
    const QMap<QString, QString> man = map(letterPlaceholders(s, 2, false, QDate(2026, 12, 4)));
    EXPECT_EQ(man[QStringLiteral("<<Dopisek>>")], QString());
    EXPECT_EQ(man[QStringLiteral("<<MrsGender>>")], QStringLiteral("Szanowny Panie"));
    EXPECT_EQ(man[QStringLiteral("<<Gender>>")], QStringLiteral("Pana"));
    EXPECT_EQ(man[QStringLiteral("<<char>>")], QString());
    EXPECT_EQ(man[QStringLiteral("<<char2>>")], QStringLiteral("y"));
    EXPECT_EQ(man[QStringLiteral("<<varietyGender>>")], QStringLiteral("Pan"));
    EXPECT_EQ(man[QStringLiteral("<<varietyGender2>>")], QStringLiteral("Panu"));
    EXPECT_EQ(man[QStringLiteral("<<Gender2>>")], QStringLiteral("Pana"));
    // Kinds other than the final demand have only the common placeholders.
    EXPECT_EQ(letterPlaceholders(s, 1, true, QDate(2026, 12, 4)).size(), 10);
}
