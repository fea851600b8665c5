// The debtor lists on the 50,000-student demo: "Dla salda <=" 0 zł and
// "Dla salda >= 0 zł" (together every active student), and the printout of
// 5,000 listed students as PDF. Each benchmark's argument is the database:
// 0 the embedded file, 1 a PostgreSQL server when --udl names one.
//
//   build/bench/debtors_bench [--udl FILE] [--benchmark_filter=...]

#include "bench_database.h"

#include "core/collection/debtor_lists.h"
#include "core/data/data_link.h"
#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/demo/demo_data.h"
#include "core/util/clock.h"
#include "print/collection_layouts.h"
#include "print/report_output.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// Slot 0 holds SQLite and slot 1 the server, which is filled only when --udl is given; the
// benchmark argument indexes this array.
std::unique_ptr<Database> databases[2];

// Labels the run by its argument and returns the matching database.
Database& use(benchmark::State& state)
{
    state.SetLabel(state.range(0) == 0 ? "SQLite" : "PostgreSQL");
    return *databases[state.range(0)];
}

void BM_DebtorList(benchmark::State& state)
{
    Database& db = use(state);
    // The time is fixed at the register's day, so the results do not depend on when the run
    // happens.
    const QDateTime now(BenchRegister::today, QTime(10, 0));
    qsizetype listed = 0;
    // The two lists are summed; only the last iteration's count reaches the counter.
    for (auto _ : state)
        listed = DebtorLists::debtors(db, DebtorLists::Filter::MaxBalance, Money(), {}, now).size()
            + DebtorLists::debtors(db, DebtorLists::Filter::NonNegative, Money(), {}, now).size();
    state.counters["listed"] = double(listed);
}

void BM_DebtorListPdf(benchmark::State& state)
{
    Database& db = use(state);
    const QDateTime now(BenchRegister::today, QTime(10, 0));
    qsizetype bytes = 0;
    for (auto _ : state) {
        // mid keeps at most the first 5,000 rows, and a shorter list is taken whole.
        const QList<DebtorLists::Row> rows = DebtorLists::debtors(db, DebtorLists::Filter::MaxBalance, Money(), {}, now).mid(0, 5000);
        bytes = reportPdfBytes(debtorListReport(rows)).size();
    }
    state.counters["bytes"] = double(bytes);
}
}

int main(int argc, char** argv)
{
    // Forced offscreen, so QGuiApplication and PDF drawing run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString udl;
    std::vector<char*> rest;
    // The loop starts at 0, so argv[0] stays in the list handed to the benchmark library.
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--udl" && i + 1 < argc)
            udl = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data()); // before the register: --help builds nothing
    // Code under test that reads Clock sees the register's day.
    Clock::setToday(BenchRegister::today);
    databases[0] = Database::openSqlite(BenchRegister::databaseFile(), false);
    migrateSchema(*databases[0]);
    // Both benchmarks get argument 0, and argument 1 only when a server is named; all of this
    // happens before RunSpecifiedBenchmarks.
    for (auto* b : {benchmark::RegisterBenchmark("BM_DebtorList", BM_DebtorList), benchmark::RegisterBenchmark("BM_DebtorListPdf", BM_DebtorListPdf)}) {
        b->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
        if (!udl.isEmpty())
            b->Arg(1);
    }
    if (!udl.isEmpty()) {
        QString error;
        const auto settings = readDataLinkPath(QString(), udl, &error);
        if (!settings) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        databases[1] = Database::open(*settings);
        migrateSchema(*databases[1]);
        // An empty server database is filled once with the shared register's size and then
        // analyzed; later runs reuse it.
        if (databases[1]->scalar(QStringLiteral("select count(*) from studenci")).toInt() == 0) {
            std::fprintf(stderr, "Filling the server database with %d students...\n", BenchRegister::students);
            DemoOptions options;
            options.students = BenchRegister::students;
            options.years = BenchRegister::years;
            fillDemoData(*databases[1], options);
            databases[1]->exec(QStringLiteral("analyze"));
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connections are closed before QGuiApplication is destroyed on return.
    for (auto& db : databases)
        db.reset();
    return 0;
}
