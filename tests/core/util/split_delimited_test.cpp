/*
 * Checks SplitDelimited against a table of lines and their expected fields, then checks the Bar
 * and Comma wrappers, which take a line index and a field index and return one field with its
 * quotes removed. The table covers several cases: empty fields, a trailing separator, an empty
 * line giving no fields at all, quoted separators, quotes inside a quoted field, and an unclosed
 * quote that runs to the end of the line.
 */
#include "core/util/split_delimited.h"

#include <gtest/gtest.h>

TEST(SplitDelimited, FollowsTheFieldRules)
{
    struct Case {
        const char* line;
        QStringList fields;
    };
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {"a,b,", {"a", "b", ""}},
        {"", {}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"\"say \"hi\" now\",z", {"say \"hi\" now", "z"}},
        {"a,\"b,c\"", {"a", "b,c"}},
        {",", {"", ""}},
        {"\"open,rest", {"open,rest"}},
    };
    // Streaming the line into the failure message shows which case broke, since every case runs
    // inside this one test.
    for (const Case& c : cases)
        EXPECT_EQ(SplitDelimited(QString::fromUtf8(c.line), QLatin1Char(','), QLatin1Char('"')), c.fields) << c.line;
}

TEST(SplitDelimited, WrappersPickOneFieldWithoutQuotes)
{
    const QString bar = QStringLiteral("x|y\n1|\"dwa|trzy\"|4");
    EXPECT_EQ(SplitDelimitedBar(bar, 1, 1), QStringLiteral("dwa|trzy"));
    EXPECT_EQ(SplitDelimitedBar(bar, 1, 2), QStringLiteral("4"));
    EXPECT_EQ(SplitDelimitedBar(bar, 5, 0), QString());

    // The bank's lines: the first comma gains a quote, tripled and doubled quotes collapse.
    const QString bank = QStringLiteral("\"2026-01-05,\"\"\"Jan, Kowalski\"\"\",\"123,45\"");
    // Field 0 is the date with its added quote removed. Fields 1 and 2 keep the commas that sit
    // inside their quotes.
    EXPECT_EQ(SplitDelimitedComma(bank, 0, 0), QStringLiteral("2026-01-05"));
    EXPECT_EQ(SplitDelimitedComma(bank, 0, 1), QStringLiteral("Jan, Kowalski"));
    EXPECT_EQ(SplitDelimitedComma(bank, 0, 2), QStringLiteral("123,45"));
}
