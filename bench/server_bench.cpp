// The embedded database beside a PostgreSQL server on the same 50,000-student
// demo: opening the data module, one search keystroke, recalculating every
// active student. Each benchmark's argument is the database: 0 SQLite, 1 the
// server.
//
//   build/bench/server_bench --udl FILE [--benchmark_filter=...]
// FILE names an empty PostgreSQL database (filled with the demo on first use,
// which takes a few minutes) or one filled by an earlier run.

#include "bench_database.h"

#include "core/data/data_link.h"
#include "core/data/data_module.h"
#include "core/data/schema.h"
#include "core/demo/demo_data.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/ledger_registration.h"
#include "core/ledger/recalculation_service.h"
#include "core/register/register_subsystem.h"
#include "core/register/student_search.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// One size for both sides: passed to benchmarkHome for the embedded file and to the demo generator
// when the server is empty.
constexpr int students = 50000;
constexpr int years = 3;
// Indexed by each benchmark's argument, so state.range(0) chooses the database.
QString homes[2]; // program folders: the embedded file, AccessDB/db.udl naming the server

// Every benchmark calls this first: it points the program folder at the chosen database and labels
// the result row with its engine.
void useDatabase(benchmark::State& state)
{
    setProgramFolder(homes[state.range(0)]);
    state.SetLabel(state.range(0) == 0 ? "SQLite" : "PostgreSQL");
}

void BM_OpenDataModule(benchmark::State& state)
{
    useDatabase(state);
    for (auto _ : state) {
        // Each iteration builds and destroys a whole data module on the current program folder;
        // asking for ds_studenci keeps the construction from being optimised away.
        TdaneDB module;
        benchmark::DoNotOptimize(module.dataset(QStringLiteral("ds_studenci")));
    }
}
BENCHMARK(BM_OpenDataModule)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SearchKeystroke(benchmark::State& state)
{
    useDatabase(state);
    // The module and the search are made once outside the loop, so only the keystroke and the
    // painting of the first screen are timed.
    TdaneDB module;
    StudentSearch search(module);
    qint64 rows = 0;
    for (auto _ : state) {
        search.search(QStringLiteral("Kowalsk"), true);
        SharedDataset& list = search.results();
        // The first screen of the grid, as it is painted.
        for (int r = 0; r < std::min(40, list.rowCount()); ++r)
            for (int c = 0; c < list.columnCount(); ++c)
                benchmark::DoNotOptimize(list.data(list.index(r, c)));
        rows = list.rowCount();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RecalcAll(benchmark::State& state)
{
    useDatabase(state);
    QString error;
    // The service works on a Database opened from db.udl in the chosen program folder, not through
    // a data module.
    auto settings = configuredConnection(programFolder(), QStringLiteral("db.udl"), &error);
    auto db = Database::open(*settings);
    int count = 0;
    for (auto _ : state) {
        // A fresh service for each iteration; count keeps what the last recalculateActive
        // returned.
        BalanceRecalculation service(*db, QStringLiteral("bench"), holidayCalendar());
        count = service.recalculateActive();
    }
    state.counters["students"] = count;
}
BENCHMARK(BM_RecalcAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString udl;
    std::vector<char*> rest;
    // The arguments are scanned before benchmark::Initialize sees them: --udl and its value are
    // taken out, everything else, argv[0] included, goes to rest. A trailing --udl with no value
    // is passed on unchanged.
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--udl" && i + 1 < argc)
            udl = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    if (udl.isEmpty()) {
        std::fprintf(stderr, "Użycie: server_bench --udl PLIK (plik połączenia z pustą bazą PostgreSQL)\n");
        return 2;
    }
    // One fixed date for both databases and for the demo fill.
    Clock::setToday(QDate(2026, 12, 14));
    homes[0] = benchmarkHome(students, years);
    QTemporaryDir serverHome;
    // The trailing slash matters because the paths below are appended to it directly.
    homes[1] = serverHome.path() + QLatin1Char('/');
    QDir(homes[1]).mkpath(QStringLiteral("AccessDB"));
    // Copying the given file to AccessDB/db.udl turns the temporary folder into a program folder
    // whose connection names the server.
    QFile::copy(udl, homes[1] + QStringLiteral("AccessDB/db.udl"));
    {
        QString error;
        auto settings = readDataLinkPath(homes[1], udl, &error);
        if (!settings) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        auto db = Database::open(*settings);
        // The schema is migrated before counting students, so an empty server database gets its
        // tables first.
        migrateSchema(*db);
        // The demo is filled only when studenci is empty, so later runs reuse the data; analyze
        // then refreshes the server's statistics after the bulk insert.
        if (db->scalar(QStringLiteral("select count(*) from studenci")).toInt() == 0) {
            std::fprintf(stderr, "Filling the server database with %d students...\n", students);
            DemoOptions options;
            options.students = students;
            options.years = years;
            fillDemoData(*db, options);
            db->exec(QStringLiteral("analyze"));
        }
    }
    // Both subsystems are registered after the fill and before any benchmark builds a data module.
    registerRegister();
    registerLedger();
    int restCount = int(rest.size());
    // Google Benchmark sees only the remaining arguments, never --udl.
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
