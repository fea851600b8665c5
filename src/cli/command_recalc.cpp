/*
 * Parses the recalc arguments, runs the balance recalculation over all active students or over the
 * listed ones, and reports the outcome. Per-student output goes through two callbacks handed to
 * the service. One streams a JSON array element for each stored student; the other redraws a
 * progress counter. The exit status is 2 for bad usage, and 1 when the run stopped early, some
 * students failed, or fewer students were stored than IDs given. Otherwise it is 0.
 */
#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/recalculation_service.h"

#include <unistd.h>

// recalc (--all | --student ID...): writes saldo, odsetki and DataSalda as the
// client does; with --json one line per student with the exact figures.
int commandRecalc(CliContext& context)
{
    bool all = false;
    QList<qint64> ids;
    bool students = false;
    // A number is accepted only after --student has been seen and only if it is positive, so
    // "recalc 5" or "--student 0" ends with status 2.
    for (const QString& a : context.args) {
        bool ok = false;
        const qint64 id = a.toLongLong(&ok);
        if (a == QLatin1String("--all")) {
            all = true;
        } else if (a == QLatin1String("--student")) {
            students = true;
        } else if (students && ok && id > 0) {
            ids.append(id);
        } else {
            err() << "Nieprawidłowy argument polecenia recalc: " << a << "\n";
            return 2;
        }
    }
    // all == students refuses both giving neither switch and giving both; --student with no IDs
    // after it is refused too.
    if (all == students || (students && ids.isEmpty())) {
        err() << "Użycie: recalc (--all | --student ID...)\n";
        return 2;
    }

    auto db = context.openDatabase();
    BalanceRecalculation service(*db, QStringLiteral("solvarenta-cli"), holidayCalendar());
    // The counter relies on carriage returns, so it is drawn only when stderr is interactive and
    // never in JSON mode.
    const bool terminal = isatty(fileno(stderr)) && !context.json;
    auto progress = [terminal](int done, int total) {
        if (terminal)
            err() << "\rPrzeliczono: " << done << " / " << total << Qt::flush;
    };
    bool first = true;
    auto stored = [&](qint64 id, const Recalculated& r) {
        if (!context.json)
            return;
        // Streamed, so that the whole register is never held in memory.
        out() << (first ? "[\n" : ",\n") << "{\"id\":" << id << ",\"saldo\":\"" << r.saldo.toDecimalString(4)
              << "\",\"odsetki\":\"" << r.odsetki.toDecimalString(2) << "\"}";
        first = false;
    };
    const int count = all ? service.recalculateActive(stored, progress) : service.recalculateStudents(ids, stored, progress);
    if (terminal)
        err() << "\n";
    // If no student was stored, first is still true and the output is []; otherwise this closes
    // the array that the first element opened.
    if (context.json)
        out() << (first ? "[]\n" : "\n]\n");
    else
        out() << "Przeliczono studentów: " << count << "\n";
    if (!service.stopCause().isEmpty()) {
        err() << "Przeliczanie przerwano: " << service.stopCause() << "\nPozostałych studentów nie przeliczono (szczegóły w dzienniku Log).\n";
        return 1;
    }
    const std::vector<qint64>& failed = service.failedStudents();
    if (!failed.empty()) {
        QStringList keys;
        for (qint64 id : failed)
            keys << QString::number(id);
        err() << "Nie zapisano salda studentów (" << failed.size() << "): " << keys.join(QStringLiteral(", "))
              << "\nPrzyczyna w tabeli errorLog albo w dzienniku Log.\n";
        return 1;
    }
    // Asked-for students that were not stored: unknown keys.
    return !all && count < ids.size() ? 1 : 0;
}
