/*
 * Implements the words command. It takes exactly one amount and the optional --lang and --lcid
 * options, then prints the amount spelled out, as plain text or, with the global --json, as one
 * compact JSON object.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/util/amount_in_words.h"

#include <QJsonDocument>
#include <QJsonObject>

// words AMOUNT [--lang pl|en] [--lcid CODE]: the amount in words as the
// invoice prints it.
int commandWords(CliContext& context)
{
    const char* const usage = "Użycie: words KWOTA [--lang pl|en] [--lcid KOD]\n";
    const auto o = CliOptions::parse(context.args, {QStringLiteral("lang"), QStringLiteral("lcid")});
    // A failed parse, or zero or several positional words, prints the usage and gives status 2.
    if (!o || o->words.size() != 1) {
        err() << usage;
        return 2;
    }
    const auto amount = Money::parse(o->words.first());
    const QString lang = o->has(QStringLiteral("lang")) ? o->value(QStringLiteral("lang")) : QStringLiteral("pl");
    bool lcidOk = true;
    // Without --lcid the code is 1045. A non-numeric value clears lcidOk and is rejected below.
    // The code is only used for Polish, where it picks the currency word.
    const int lcid = o->has(QStringLiteral("lcid")) ? o->value(QStringLiteral("lcid")).toInt(&lcidOk) : 1045;
    if (!amount || !lcidOk || (lang != QLatin1String("pl") && lang != QLatin1String("en"))) {
        err() << "Nieprawidłowa kwota, język lub kod waluty.\n" << usage;
        return 2;
    }
    const QString words = lang == QLatin1String("en") ? amountInWordsEnglish(*amount) : liczbanaslownie(*amount, currencyWordForLcid(lcid));
    if (context.json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("amount"), amount->toDecimalString(2)}, {QStringLiteral("words"), words}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    else
        out() << words << "\n";
    return 0;
}
