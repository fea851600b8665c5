// The charge service on the demo register (50,000 students over nine years, about a million
// charges): what the new-charge dialog reads when it opens, a student's two
// account lists, and one operation on one charge with its history and the
// student's recalculation.
//
//   build/bench/charges_bench [--benchmark_filter=...]
// The operations run on a copy of the demo database in a temporary folder.

#include "bench_database.h"

#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/ledger/charge_catalog.h"
#include "core/ledger/charge_lists.h"
#include "core/ledger/charges.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/recalculation_service.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {
std::unique_ptr<Database>& database()
{
    static std::unique_ptr<Database> db;
    return db;
}

qint64 maxStudent()
{
    static const qint64 m = database()->scalar(QStringLiteral("select max(ID) from studenci")).toLongLong();
    return m;
}

qint64 randomStudent()
{
    static std::mt19937 random(7);
    return std::uniform_int_distribution<qint64>(1, maxStudent())(random);
}

void BM_NewChargeDialogReads(benchmark::State& state)
{
    Database& db = *database();
    qint64 titles = 0;
    for (auto _ : state) {
        titles = ChargeCatalog::usedTitles(db).size();
        benchmark::DoNotOptimize(ChargeCatalog::templates(db));
        benchmark::DoNotOptimize(ChargeCatalog::currencies(db));
    }
    state.counters["titles"] = double(titles);
}

void BM_StudentLists(benchmark::State& state)
{
    Database& db = *database();
    qint64 rows = 0;
    for (auto _ : state) {
        const qint64 s = randomStudent();
        rows += chargeList(db, s, ChargeListKind::Due, holidayCalendar(), Clock::today()).size();
        rows += chargeList(db, s, ChargeListKind::Unpaid, holidayCalendar(), Clock::today()).size();
    }
    state.counters["rows_per_student"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

// Add, change the amount, split, delete: each with its history line and the
// student's recalculation, as the client runs them.
void BM_OneChargeOperation(benchmark::State& state)
{
    Database& db = *database();
    TObciazenia charges(db, QStringLiteral("bench"), [&db](qint64 s) {
        BalanceRecalculation(db, QStringLiteral("bench"), holidayCalendar()).recalculate(s);
    });
    const int op = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 s = randomStudent();
        qint64 id = 0;
        if (op != 0 && !charges.Dodaj({s, QStringLiteral("Opłata testowa"), Money::fromWhole(100), QDate(2026, 10, 15)}, &id).isEmpty())
            state.SkipWithError("add failed");
        state.ResumeTiming();
        QString failed;
        switch (op) {
        case 0: failed = charges.Dodaj({s, QStringLiteral("Opłata testowa"), Money::fromWhole(100), QDate(2026, 10, 15)}, &id); break;
        case 1: failed = charges.ZmienKwote(id, s, Money::fromWhole(120)); break;
        case 2: failed = charges.Rozbij(id, s, Money::fromWhole(40)); break;
        case 3: failed = charges.Usun(id, s); break;
        }
        if (!failed.isEmpty())
            state.SkipWithError(failed.toStdString().c_str());
    }
}
}

BENCHMARK(BM_NewChargeDialogReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudentLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneChargeOperation)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv); // before the register: --help builds nothing
    QTemporaryDir copy;
    database() = openWorkingCopy(benchmarkHome(50000, 9), copy);
    fprintf(stderr, "obciazenia: %lld\n", database()->scalar(QStringLiteral("select count(*) from obciazenia")).toLongLong());
    benchmark::RunSpecifiedBenchmarks();
    database().reset();
    fprintf(stderr, "peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}
