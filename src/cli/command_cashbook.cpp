#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/payouts/cash_book.h"
#include "core/util/clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage = "Użycie: cashbook add --date RRRR-MM-DD[THH:MM] --amount KWOTA --text OPIS   (rozchód ze znakiem minus)\n"
                          "       cashbook delete ID\n"
                          "       cashbook month RRRR-MM [--json]\n"
                          "       cashbook print RRRR-MM --pdf PLIK\n"
                          "  Stypendialny raport kasowy; month zapisuje saldo miesiąca i przelicza salda późniejszych miesięcy.\n";

int refused(const QString& message)
{
    if (message.isEmpty())
        return 0;
    err() << message << "\n";
    return 1;
}

QJsonValue amount(const std::optional<Money>& m)
{
    return m ? QJsonValue(m->toDecimalString(2)) : QJsonValue();
}

int month(CliContext& context, int rok, int miesiac)
{
    auto db = context.openDatabase();
    const CashMonth m = CashBook(*db).refresh(rok, miesiac);
    if (context.json) {
        QJsonArray lines;
        for (const CashLine& l : m.lines)
            lines.append(QJsonObject{{QStringLiteral("lp"), l.lp},
                                     {QStringLiteral("id"), l.id},
                                     {QStringLiteral("data"), l.data.toString(Qt::ISODate)},
                                     {QStringLiteral("opis"), l.opis},
                                     {QStringLiteral("przychod"), amount(l.przychod)},
                                     {QStringLiteral("rozchod"), amount(l.rozchod)},
                                     {QStringLiteral("saldo"), l.saldo.toDecimalString(2)}});
        out() << QJsonDocument(QJsonObject{{QStringLiteral("rok"), rok},
                                           {QStringLiteral("miesiac"), miesiac},
                                           {QStringLiteral("otwarcie"), m.opening.toDecimalString(2)},
                                           {QStringLiteral("zamkniecie"), m.closing.toDecimalString(2)},
                                           {QStringLiteral("pozycje"), lines}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
        return 0;
    }
    out() << "Saldo na początek miesiąca: " << m.opening.toDecimalString(2) << "\n";
    for (const CashLine& l : m.lines)
        out() << l.lp << "\t" << l.data.toString(QStringLiteral("yyyy-MM-dd HH:mm")) << "\t" << l.opis << "\t"
              << (l.przychod ? l.przychod->toDecimalString(2) : QString()) << "\t" << (l.rozchod ? l.rozchod->toDecimalString(2) : QString())
              << "\t" << l.saldo.toDecimalString(2) << "\n";
    out() << "Saldo konta na koniec miesiąca: " << m.closing.toDecimalString(2) << "\n";
    return 0;
}
}

std::optional<std::pair<int, int>> parseCashBookMonth(const QString& text)
{
    const QDate day = QDate::fromString(text + QStringLiteral("-01"), Qt::ISODate);
    if (text.size() != 7 || !Clock::isPlausible(day))
        return std::nullopt;
    return std::make_pair(day.year(), day.month());
}

// cashbook: the scholarship cash book ("Raport kasowy"). Printing needs the
// print layer: it runs in the sibling program that has it.
int commandCashbook(CliContext& context)
{
    QStringList args = context.args;
    context.json = args.removeAll(QStringLiteral("--json")) > 0 || context.json;
    const auto o = CliOptions::parse(args, {QStringLiteral("date"), QStringLiteral("amount"), QStringLiteral("text"), QStringLiteral("pdf")});
    if (!o || o->words.isEmpty())
        return usageError(usage);
    const QString verb = o->words.first();
    if (verb == QLatin1String("add") && o->words.size() == 1) {
        const std::optional<Money> kwota = Money::parse(o->value(QStringLiteral("amount")));
        QDateTime when = Clock::now();
        if (o->has(QStringLiteral("date"))) {
            const QString text = o->value(QStringLiteral("date"));
            when = text.size() == 10 ? QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0))
                                     : QDateTime::fromString(text, Qt::ISODate);
            if (!when.isValid())
                return usageError(usage, QStringLiteral("Nieprawidłowa data: ") + text);
        }
        if (!kwota)
            return usageError(usage, QStringLiteral("Nieprawidłowa kwota: ") + o->value(QStringLiteral("amount")));
        auto db = context.openDatabase();
        CashEntry entry{0, when, o->values.value(QStringLiteral("text")).join(QLatin1Char(' ')), *kwota};
        if (const QString problem = CashBook(*db).add(entry); !problem.isEmpty())
            return refused(problem);
        out() << entry.id << "\n";
        return 0;
    }
    if (verb == QLatin1String("delete") && o->words.size() == 2) {
        const std::optional<qint64> id = parseKey(o->words[1]);
        if (!id)
            return usageError(usage);
        auto db = context.openDatabase();
        if (const QString problem = CashBook(*db).remove(*id); !problem.isEmpty())
            return refused(problem);
        out() << "Usunięto wpis " << *id << "\n";
        return 0;
    }
    const auto when = parseCashBookMonth(o->words.value(1));
    if (o->words.size() != 2 || !when)
        return usageError(usage, o->words.size() == 2 ? QStringLiteral("Nieprawidłowy miesiąc: ") + o->words[1] : QString());
    if (verb == QLatin1String("month") && !o->has(QStringLiteral("pdf")))
        return month(context, when->first, when->second);
    if (verb == QLatin1String("print") && o->has(QStringLiteral("pdf")))
        return commandCashbookPrinting(context);
    return usageError(usage);
}

namespace {
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("cashbook", usage);
}
