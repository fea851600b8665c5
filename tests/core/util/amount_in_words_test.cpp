#include "core/util/amount_in_words.h"

#include <gtest/gtest.h>

namespace {
Money m(const char* text)
{
    return *Money::parse(QString::fromUtf8(text));
}
}

TEST(AmountInWords, PolishReadsEveryPositionAndForm)
{
    struct Case {
        const char* amount;
        const char* currency;
        const char* words;
    };
    const Case cases[] = {
        {"1250.50", "", "jeden tysiąc dwieście pięćdziesiąt złotych 50/100"},
        {"22", "", "dwadzieścia dwa złote 00/100"},
        {"1", "", "jeden złoty 00/100"},
        {"12", "EUR", "dwanaście EUR 00/100"},
        {"0.40", "", "złotych 40/100"},
        {"2", "", "dwa złote 00/100"},
        {"5", "", "pięć złotych 00/100"},
        {"12", "", "dwanaście złotych 00/100"},
        {"21", "", "dwadzieścia jeden złotych 00/100"},
        {"112", "", "sto dwanaście złotych 00/100"},
        {"1001", "", "jeden tysiąc jeden złotych 00/100"},
        {"12000", "", "dwanaście tysięcy złotych 00/100"},
        {"22000", "", "dwadzieścia dwa tysiące złotych 00/100"},
        {"101000", "", "sto jeden tysięcy złotych 00/100"},
        {"100000", "", "sto tysięcy złotych 00/100"},
        {"600000", "", "sześćset tysięcy złotych 00/100"},
        {"1000000", "", "jeden milion złotych 00/100"},
        {"2345678.91", "", "dwa miliony trzysta czterdzieści pięć tysięcy sześćset siedemdziesiąt osiem złotych 91/100"},
        {"5000000", "USD", "pięć milionów USD 00/100"},
        {"12000000", "", "dwanaście milionów złotych 00/100"},
        {"1000000000", "", "jeden miliard złotych 00/100"},
        // Grosze are rounded before the whole part is taken.
        {"1.995", "", "dwa złote 00/100"},
        {"0.9999", "", "jeden złoty 00/100"},
        {"-22", "", "dwadzieścia dwa złote 00/100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(liczbanaslownie(m(c.amount), QString::fromUtf8(c.currency)), QString::fromUtf8(c.words)) << c.amount;
}

TEST(AmountInWords, EnglishStatesTheWholeAmount)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1500", "one thousand, five hundred 00/100"},
        {"1250.50", "one thousand, two hundred fifty 50/100"},
        {"1000", "one thousand 00/100"},
        {"0.40", "zero 40/100"},
        {"1", "one 00/100"},
        {"12", "twelve 00/100"},
        {"40", "forty 00/100"},
        {"22", "twenty two 00/100"},
        {"100000", "one hundred thousand 00/100"},
        {"1000000", "one million 00/100"},
        {"2345678.91", "two million, three hundred forty five thousand, six hundred seventy eight 91/100"},
        {"1.995", "two 00/100"},
        {"-12.5", "twelve 50/100"},
    };
    for (const auto& [amount, words] : cases)
        EXPECT_EQ(amountInWordsEnglish(m(amount)), QString::fromUtf8(words)) << amount;
}

TEST(AmountInWords, CurrencyWordFollowsTheCode)
{
    const std::pair<int, const char*> cases[] = {{0, ""}, {1045, ""}, {1029, "CZK"}, {1031, "EUR"}, {1033, "USD"},
                                                 {2057, "GBP"}, {4242, ""}};
    for (const auto& [lcid, word] : cases)
        EXPECT_EQ(currencyWordForLcid(lcid), QString::fromUtf8(word)) << lcid;
}
