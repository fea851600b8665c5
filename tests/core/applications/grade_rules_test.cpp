/*
 * Pins the grade and application-kind rules with table-driven cases: how a grade text becomes a
 * scaled value, how a semester's rows add up to an average in hundredths, how far back a semester
 * lies, and how kinds of application map between codes and names. Each table row is checked on its
 * own under SCOPED_TRACE or a streamed message, so a failure names its case. A fresh Sum is built
 * for each average case, and the last check there reuses one Sum across two semesters.
 */
#include "core/applications/application_kinds.h"
#include "core/applications/grade_rules.h"

#include <gtest/gtest.h>

using namespace GradeRules;

TEST(GradeRules, GradeTexts)
{
    struct Case {
        const char* text;
        bool difference;
        std::optional<qint64> value;
    };
    // Values are the grade times 10000: "3,5" gives 35000, and "2,00005" rounds half up at the
    // fourth place to 20001. Only a comma separates the fraction, so "4.5" and "4,5a" give
    // nothing, while "4," and ",5" read as 40000 and 5000.
    const Case cases[] = {
        {"5", false, 50000},      {"3,5", false, 35000},    {" 4,25 ", false, 42500}, {"4.5", false, std::nullopt},
        {"abc", false, std::nullopt}, {"", false, std::nullopt}, {"zal", false, std::nullopt}, {"ZWOL.", false, std::nullopt},
        {"NB", false, std::nullopt}, {"RP", false, std::nullopt}, {"0", false, 0},      {"-1", false, std::nullopt},
        {"-0,5", false, -5000},   {"2,00005", false, 20001}, {"4,", false, 40000},    {",5", false, 5000},
        {",", false, std::nullopt}, {"4,5a", false, std::nullopt}, {"NZAL", false, std::nullopt}, {"IOP", true, std::nullopt},
        {"iop", false, std::nullopt}, {"٤", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gradeValue(QString::fromUtf8(c.text), c.difference), c.value);
    }
}

TEST(GradeRules, SemesterAverages)
{
    // Each row has a label and four grade texts; grades left out are empty strings, which count
    // for nothing.
    const auto row = [](const char* label, const char* g1, const char* g2 = "", const char* g3 = "", const char* g4 = "") {
        return Row{QString::fromUtf8(label), {QString::fromUtf8(g1), QString::fromUtf8(g2), QString::fromUtf8(g3), QString::fromUtf8(g4)}};
    };
    struct Case {
        const char* name;
        QList<Row> rows;
        // The average is in hundredths: 4, 4 and 5 make 13/3 = 4,333, so 433; 3 and 4,25 make
        // 3,625, rounded half up to 363.
        qint64 average;
        int count;
    };
    // One hundred rows of 2 and one of 2,5 sum to 202,5 over 101 grades, 2,0049504...; a single
    // rounding straight to hundredths would give 200, not 201.
    QList<Row> hundredTwos;
    for (int i = 0; i < 100; ++i)
        hundredTwos.append(row(QByteArray("P" + QByteArray::number(i)).constData(), "2"));
    hundredTwos.append(row("Ostatni", "2,5"));
    const Case cases[] = {
        // 2 and 3,5 count, "ZAL" does not; the second row of the label adds nothing.
        {"duplicate label", {row("Analiza - Wykład (Egzamin)", "2", "3,5", "ZAL"), row("Analiza - Wykład (Egzamin)", "5")}, 275, 2},
        // A row that counted nothing leaves its label free for the next one.
        {"label free", {row("Fizyka", "ZAL"), row("FIZYKA", "4")}, 400, 1},
        {"labels fold case", {row("Fizyka", "3"), row("FIZYKA", "5")}, 300, 1},
        {"4 and 5", {row("A", "4"), row("B", "5")}, 450, 2},
        {"4, 4 and 5", {row("A", "4"), row("B", "4"), row("C", "5")}, 433, 3},
        {"3 and 4,25 round up", {row("A", "3", "4,25")}, 363, 2},
        // 2,00495 to four places is 2,0050 and then 2,01: the two roundings.
        {"two roundings", hundredTwos, 201, 101},
        {"nothing", {row("A", "ZAL", "NB")}, 0, 0},
        {"zeros", {row("A", "0", "0")}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sum sum;
        sum.addSemester(c.rows);
        EXPECT_EQ(sum.averageHundredths(), c.average);
        EXPECT_EQ(sum.count, c.count);
    }
    // A fresh list of labels per semester: the same label counts again.
    Sum twoSemesters;
    // The same label in a second addSemester call counts again, so (3 + 5) / 2 gives 400.
    twoSemesters.addSemester({row("A", "3")});
    twoSemesters.addSemester({row("A", "5")});
    EXPECT_EQ(twoSemesters.averageHundredths(), 400);
}

TEST(GradeRules, SemestersBack)
{
    struct Case {
        int n, k;
        bool shortened;
        int back;
    };
    // In this table a plain step back that would reach zero or below returns n itself, as {2, 2,
    // false} gives 2; shortened odd n such as 5 and 7 come back unchanged, and even n steps back
    // two per k, so 10 with k 2 gives 6.
    const Case cases[] = {
        {1, 1, false, 1}, {2, 2, false, 2}, {3, 1, false, 2}, {3, 2, false, 1}, {10, 2, false, 8},
        {5, 1, true, 5},  {6, 1, true, 4},  {6, 2, true, 2},  {4, 2, true, 4},  {4, 1, true, 2},
        {2, 1, true, 2},  {7, 2, true, 7},  {10, 2, true, 6}, {1, 2, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(semesterBack(c.n, c.k, c.shortened), c.back) << c.n << " " << c.k << " " << c.shortened;
    // The course name alone marks a shortened course when the flag passed first is false.
    EXPECT_TRUE(isShortened(false, QStringLiteral("Zarządzanie - studia KRÓTSZE dla licencjatów i magistrów")));
    EXPECT_FALSE(isShortened(false, QStringLiteral("Zarządzanie")));

    EXPECT_EQ(semesterNumber(QStringLiteral("VIII")), 8);
    // Zero stands for a text not read as a semester: XI, the arabic 8 and an empty string all give
    // it.
    EXPECT_EQ(semesterNumber(QStringLiteral("XI")), 0);
    EXPECT_EQ(semesterNumber(QStringLiteral("8")), 0);
    EXPECT_EQ(semesterNumber(QString()), 0);
    EXPECT_EQ(romanSemester(9), QStringLiteral("IX"));
}

TEST(GradeRules, MeanLeavesOutSemestersWithoutGrades)
{
    // A zero average is left out of the mean, and averages that are all zero give 0.
    EXPECT_EQ(meanOfAverages({450, 0}), 450);
    EXPECT_EQ(meanOfAverages({0, 0}), 0);
    EXPECT_EQ(meanOfAverages({450, 401}), 426); // 4,255 halves up
    EXPECT_EQ(formatAverage(450), QStringLiteral("4,50"));
    // Hundredths print with a comma and two decimal places, so 5 is 0,05.
    EXPECT_EQ(formatAverage(5), QStringLiteral("0,05"));
}

// The filters list the rector's scholarship second, the grid names code 2 the
// disabled students' one: a choice carries its code, never its position.
TEST(ApplicationKinds, FiltersAndGridShareTheCodes)
{
    const QStringList filterNames = {QStringLiteral("STYPENDIUM SOCJALNE"), QStringLiteral("STYPENDIUM REKTOR DLA NAJLEPSZYCH STUDENTÓW"),
                                     QStringLiteral("STYPENDIUM SPECJALNE DLA OSÓB NIEPEŁNOSPRAWNYCH"), QStringLiteral("ZAPOMOGA")};
    // The codes of the filter entries in filter order: the second entry is code 3, not 2.
    const QList<int> codes = {1, 3, 2, 4};
    ASSERT_EQ(ApplicationKinds::filterOrder(), codes);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ApplicationKinds::name(codes[i]), filterNames[i]);
        EXPECT_EQ(ApplicationKinds::codeOf(filterNames[i]), codes[i]);
    }
    // A name that is no kind gives code 0, and a code with no name prints as its own number.
    EXPECT_EQ(ApplicationKinds::codeOf(QStringLiteral("Wszystkie")), 0);
    EXPECT_EQ(ApplicationKinds::name(7), QStringLiteral("7"));
}
