/*
 * Turns a Money amount into invoice words. split rounds the amount to grosze and separates whole
 * units from grosze. The whole part is cut into three-digit groups, written from the highest scale
 * down, each followed by its scale word, and the grosze always end the text as "NN/100". The
 * Polish words choose singular, plural or genitive from a group's last two digits. The English
 * words are built in upper case and lowered at the end. currencyWordForLcid gives the word that
 * liczbanaslownie puts after the number.
 */
#include "core/util/amount_in_words.h"

#include "core/data/currency.h"

#include <QStringList>
#include <array>

namespace {
// Whole part and grosze of an amount rounded to grosze, without its sign.
struct Split {
    std::int64_t whole;
    int grosze;
};

Split split(const Money& amount)
{
    // round2 gives a multiple of 100 ten-thousandths, so dividing by 100 gives exact grosze:
    // 1234.5678 becomes 12345700 units, then 123457 grosze, then whole 1234 and grosze 57.
    const std::int64_t grosze = amount.abs().round2().units() / 100;
    return {grosze / 100, int(grosze % 100)};
}

QString fraction(int grosze)
{
    // The grosze are padded to two digits: 5 gives "05/100".
    return QStringLiteral("%1/100").arg(grosze, 2, 10, QLatin1Char('0'));
}

const std::array<const char*, 10> plUnits = {"", "jeden", "dwa", "trzy", "cztery", "pięć", "sześć", "siedem", "osiem", "dziewięć"};
const std::array<const char*, 10> plTeens = {"dziesięć", "jedenaście", "dwanaście", "trzynaście", "czternaście",
                                             "piętnaście", "szesnaście", "siedemnaście", "osiemnaście", "dziewiętnaście"};
const std::array<const char*, 10> plTens = {"", "", "dwadzieścia", "trzydzieści", "czterdzieści", "pięćdziesiąt",
                                            "sześćdziesiąt", "siedemdziesiąt", "osiemdziesiąt", "dziewięćdziesiąt"};
const std::array<const char*, 10> plHundreds = {"", "sto", "dwieście", "trzysta", "czterysta", "pięćset",
                                                "sześćset", "siedemset", "osiemset", "dziewięćset"};

// Singular, plural (2-4) and genitive plural of each power of a thousand.
struct Forms {
    const char* one;
    const char* few;
    const char* many;
};
// Six three-digit groups hold more digits than any whole part an int64 count of ten-thousandths
// can reach.
const std::array<Forms, 6> plScales = {{{"", "", ""},
                                        {"tysiąc", "tysiące", "tysięcy"},
                                        {"milion", "miliony", "milionów"},
                                        {"miliard", "miliardy", "miliardów"},
                                        {"bilion", "biliony", "bilionów"},
                                        {"biliard", "biliardy", "biliardów"}}};

// 0: singular (exactly one), 1: plural (ends in 2-4 but not 12-14), 2: genitive.
int formOf(std::int64_t group)
{
    if (group == 1)
        return 0;
    const int units = int(group % 10), tens = int(group / 10 % 10);
    // For example, 22 gives 1 ("dwadzieścia dwa tysiące"), 12 gives 2 ("dwanaście tysięcy"), and
    // 101 gives 2 because its units digit is 1 ("sto jeden tysięcy").
    return units >= 2 && units <= 4 && tens != 1 ? 1 : 2;
}

void appendGroup(QStringList& words, int group)
{
    if (group / 100)
        words << QString::fromUtf8(plHundreds[group / 100]);
    const int tens = group / 10 % 10, units = group % 10;
    // A tens digit of 1 takes the teen word for the units digit, which also covers 10
    // ("dziesięć").
    if (tens == 1) {
        words << QString::fromUtf8(plTeens[units]);
        return;
    }
    if (tens)
        words << QString::fromUtf8(plTens[tens]);
    if (units)
        words << QString::fromUtf8(plUnits[units]);
}

const std::array<const char*, 10> enOnes = {"", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
const std::array<const char*, 10> enTens = {"", "TEN", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
const std::array<const char*, 10> enTeens = {"", "ELEVEN", "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
const std::array<const char*, 6> enScales = {"", "THOUSAND,", "MILLION,", "BILLION,", "TRILLION,", "QUADRILLION,"};
}

QString liczbanaslownie(const Money& amount, const QString& currencyWord)
{
    const Split s = split(amount);
    const bool zloty = currencyWord.isEmpty();
    const QString genitive = zloty ? QStringLiteral("złotych") : currencyWord;
    const QString singular = zloty ? QStringLiteral("złoty") : currencyWord;
    const QString plural = zloty ? QStringLiteral("złote") : currencyWord;

    // groups[0] holds units, groups[1] thousands, groups[2] millions, and so on, each 0..999.
    std::array<int, plScales.size()> groups{};
    std::int64_t rest = s.whole;
    for (int &g : groups) {
        g = int(rest % 1000);
        rest /= 1000;
    }
    QStringList words;
    for (int scale = int(groups.size()) - 1; scale >= 1; --scale) {
        const int g = groups[size_t(scale)];
        // Zero groups are skipped: 1000005 reads "jeden milion pięć złotych 00/100".
        if (!g)
            continue;
        appendGroup(words, g);
        const Forms& f = plScales[size_t(scale)];
        const int form = formOf(g);
        words << QString::fromUtf8(form == 0 ? f.one : form == 1 ? f.few : f.many);
    }
    // The units group alone picks the currency form: 1002 ends "złote", while 1001 and 12 end
    // "złotych". A whole part of 0 adds no number, so 0.50 reads "złotych 50/100".
    const int units = groups[0];
    appendGroup(words, units);
    // "jeden złoty" only for the amount one; "tysiąc jeden złotych" otherwise.
    if (s.whole == 1)
        words << singular;
    else
        words << (units != 1 && formOf(units) == 1 ? plural : genitive);
    words << fraction(s.grosze);
    return words.join(QLatin1Char(' '));
}

QString amountInWordsEnglish(const Money& amount)
{
    const Split s = split(amount);
    QStringList words;
    std::int64_t rest = s.whole;
    std::array<int, enScales.size()> groups{};
    for (int &g : groups) {
        g = int(rest % 1000);
        rest /= 1000;
    }
    for (int scale = int(groups.size()) - 1; scale >= 0; --scale) {
        const int g = groups[size_t(scale)];
        if (!g)
            continue;
        const int h = g / 100, t = g / 10 % 10, u = g % 10;
        if (h)
            words << QString::fromLatin1(enOnes[h]) << QStringLiteral("HUNDRED");
        // Only 11..19 take teen words; 10 falls to the tens table and gives "TEN".
        if (t == 1 && u > 0) {
            words << QString::fromLatin1(enTeens[u]);
        } else {
            if (t)
                words << QString::fromLatin1(enTens[t]);
            if (u)
                words << QString::fromLatin1(enOnes[u]);
        }
        // Each scale word carries a comma: 1250 gives "ONE THOUSAND, TWO HUNDRED FIFTY".
        if (scale)
            words << QString::fromLatin1(enScales[size_t(scale)]);
    }
    // A whole part of 0 produces no group words, so "ZERO" stands in.
    if (words.isEmpty())
        words << QStringLiteral("ZERO");
    // A round thousand ends with the group's comma: "one thousand" reads cleaner.
    if (words.last().endsWith(QLatin1Char(',')))
        words.last().chop(1);
    words << fraction(s.grosze);
    return words.join(QLatin1Char(' ')).toLower();
}

QString currencyWordForLcid(int lcid)
{
    switch (lcid) {
    // Codes 0 and 1045 give an empty word, which liczbanaslownie reads as złoty with its three
    // forms.
    case 0:
    case 1045:
        return {};
    case 1029:
        return QStringLiteral("CZK");
    case 1031:
        return QStringLiteral("EUR");
    case 1033:
        return QStringLiteral("USD");
    default:
        break;
    }
    // Other codes take the ISO currency code of the locale from localeFromLcid; "PLN" also maps to
    // empty, so złoty keeps its Polish forms.
    const QString iso = localeFromLcid(lcid).currencySymbol(QLocale::CurrencyIsoCode);
    return iso == QLatin1String("PLN") ? QString() : iso;
}
