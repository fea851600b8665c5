/*
 * Implements interest-free, which parses one verb and keyed options and checks which options each
 * verb allows. It then lists, adds, changes or deletes one student's no-interest periods through
 * NoInterestPeriods, or adds a period to every student of a plan. Each successful single-student
 * change is followed by a balance and interest recalculation of that student; the plan verb hands
 * a BalanceRecalculation to addToPlan instead. The ledger calls report problems as non-empty
 * message strings, which are printed on the error stream with exit code 1.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/no_interest_periods.h"
#include "core/ledger/recalculation_service.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage =
    "Użycie: interest-free list --student ID\n"
    "       interest-free add --student ID --from RRRR-MM-DD --to RRRR-MM-DD\n"
    "       interest-free change --student ID --period IDO --from RRRR-MM-DD --to RRRR-MM-DD\n"
    "       interest-free delete --student ID --period IDO\n"
    "       interest-free plan --plan ID --from RRRR-MM-DD --to RRRR-MM-DD\n";

// Passed as the acting name to every ledger call and recalculation in this file.
const QString who = QStringLiteral("solvarenta-cli");

// Prints the message on the error stream and returns 1, so callers can return its result directly.
int refused(const QString& message)
{
    err() << message << "\n";
    return 1;
}

// After each change the student's figures count the period, as the card shows them.
int recalculated(Database& db, qint64 student)
{
    // The period is already stored when this runs, so a failed recalculation returns 1 but leaves
    // the saved period in place.
    if (!BalanceRecalculation(db, who, holidayCalendar()).recalculate(student))
        return refused(QStringLiteral("Okres zapisano, ale nie udało się przeliczyć salda i odsetek studenta %1.").arg(student));
    return 0;
}
}

// interest-free: the students' no-interest periods (the card's tab "Odsetki")
// and a period for every student of a plan (the tuition page's "Ustaw").
int commandInterestFree(CliContext& context)
{
    const auto o = CliOptions::parse(context.args, {QStringLiteral("student"), QStringLiteral("period"), QStringLiteral("plan"),
                                                    QStringLiteral("from"), QStringLiteral("to")});
    // Exactly one positional word, the verb, is accepted; the options allowed for each verb are
    // checked further down.
    if (!o || o->words.size() != 1)
        return usageError(usage);
    const QString verb = o->words.first();
    const auto key = [&o](const char* name) { return parseKey(o->value(QString::fromLatin1(name))); };
    const auto day = [&o](const char* name) { return QDate::fromString(o->value(QString::fromLatin1(name)), Qt::ISODate); };
    // Only add, change and plan take dates, and both --from and --to must then parse as ISO dates
    // (YYYY-MM-DD), or it is a usage error.
    const bool days = verb == QLatin1String("add") || verb == QLatin1String("change") || verb == QLatin1String("plan");
    if (days && (!day("from").isValid() || !day("to").isValid()))
        return usageError(usage, QStringLiteral("Podaj daty --from i --to jako RRRR-MM-DD."));

    if (verb == QLatin1String("plan")) {
        const auto plan = key("plan");
        // The plan verb acts on all students of a plan, so --student and --period are refused with
        // it.
        if (!plan || o->has(QStringLiteral("student")) || o->has(QStringLiteral("period")))
            return usageError(usage);
        auto db = context.openDatabase();
        BalanceRecalculation recalc(*db, who, holidayCalendar());
        NoInterestPeriods::PlanResult result;
        const QString message = NoInterestPeriods::addToPlan(*db, *plan, day("from"), day("to"), who, &recalc, &result,
                                                             [](int done, int total) { err() << "\r" << done << "/" << total << Qt::flush; });
        // The newline that closes the progress line is written only when result.added is above
        // zero.
        if (result.added > 0)
            err() << "\n";
        if (!message.isEmpty())
            return refused(message);
        out() << "Dodano okres studentom: " << result.added << ", przeliczono: " << result.recalculated << "\n";
        for (qint64 id : result.notRecalculated)
            err() << "Nie przeliczono salda i odsetek studenta " << id << "\n";
        // Students whose period was stored but not recalculated are listed, and they make the exit
        // code 1 even though the summary was printed.
        return result.notRecalculated.isEmpty() ? 0 : 1;
    }

    const auto student = key("student");
    if (!student || o->has(QStringLiteral("plan")))
        return usageError(usage);
    const bool period = verb == QLatin1String("change") || verb == QLatin1String("delete");
    const auto ido = key("period");
    // period is true for change and delete, which need --period with a valid key; the other verbs
    // must not give it. Verbs without dates (list, delete) also refuse --from and --to.
    if (period != o->has(QStringLiteral("period")) || (period && !ido) || (!days && (o->has(QStringLiteral("from")) || o->has(QStringLiteral("to")))))
        return usageError(usage);

    if (verb == QLatin1String("list")) {
        auto db = context.openDatabase();
        // Each period is printed as one compact JSON line, or as a tab-separated line of key,
        // start and end.
        for (const NoInterestPeriod& p : NoInterestPeriods::forStudent(*db, *student)) {
            if (context.json)
                out() << QJsonDocument(QJsonObject{{QStringLiteral("ido"), p.ido}, {QStringLiteral("student"), p.student},
                                                   {QStringLiteral("od"), p.od.toString(Qt::ISODate)},
                                                   {QStringLiteral("do"), p.to.toString(Qt::ISODate)}})
                             .toJson(QJsonDocument::Compact)
                      << "\n";
            else
                out() << p.ido << "\t" << p.od.toString(Qt::ISODate) << "\t" << p.to.toString(Qt::ISODate) << "\n";
        }
        return 0;
    }
    QString message;
    auto db = context.openDatabase();
    if (verb == QLatin1String("add")) {
        qint64 added = 0;
        // On success add prints the new period's key on stdout before the recalculation runs.
        message = NoInterestPeriods::add(*db, *student, day("from"), day("to"), who, &added);
        if (message.isEmpty())
            out() << added << "\n";
    } else if (verb == QLatin1String("change")) {
        message = NoInterestPeriods::change(*db, *student, *ido, day("from"), day("to"), who);
    } else if (verb == QLatin1String("delete")) {
        message = NoInterestPeriods::remove(*db, *student, *ido, who);
    } else {
        // An unknown verb passes the earlier option checks like list does, so it is rejected only
        // after the database has been opened.
        return usageError(usage, QStringLiteral("Nieznane polecenie interest-free ") + verb);
    }
    if (!message.isEmpty())
        return refused(message);
    // Reached only when the change succeeded, so the exit code now depends on the recalculation
    // alone.
    return recalculated(*db, *student);
}

namespace {
// Registers the usage text under the command name during static initialisation; the bool only
// serves to run that call.
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("interest-free", usage);
}
