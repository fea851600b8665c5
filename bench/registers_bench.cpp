// "Wyciągi niespójne" (registers check) for one year of the demo register
// (50,000 students over nine years): every day's `Wyciagi` value against the
// transfers documented that day.
//
//   build/bench/registers_bench [--benchmark_filter=...]
// The demo has payments but no statements: a copy of it in a temporary
// folder gets one register row per working day of the year, valued as the
// day's transfers, every twentieth off by one złoty.

#include "bench_database.h"

#include "core/data/database.h"
#include "core/data/transaction.h"
#include "core/statements/statement_registers.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int year = 2025;

std::unique_ptr<Database>& database()
{
    static std::unique_ptr<Database> db;
    return db;
}

int addRegisterRows(Database& db)
{
    int rows = 0;
    Transaction add(db);
    for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        db.exec(QStringLiteral("insert into Wyciagi (data, wyciag, csv, numer, wartosc, uwagi, spr, byl, new) "
                               "values (:d, '', '', :n, :w, '', 1, 1, 1)"),
                {{QStringLiteral("d"), day}, {QStringLiteral("n"), QString::number(++rows)}, {QStringLiteral("w"), Money()}});
    }
    add.commit();
    // Every day now differs by its transfers: make them agree but every twentieth.
    int n = 0;
    Transaction value(db);
    for (const InconsistentStatementDay& d : inconsistentStatementDays(db, year))
        db.exec(QStringLiteral("update Wyciagi set wartosc= :w where data= :d"),
                {{QStringLiteral("w"), ++n % 20 == 0 ? d.transfers + Money::fromWhole(1) : d.transfers}, {QStringLiteral("d"), d.day}});
    value.commit();
    return rows;
}

void BM_RegistersCheck(benchmark::State& state)
{
    qsizetype listed = 0;
    for (auto _ : state)
        listed = inconsistentStatementDays(*database(), year).size();
    state.counters["listed"] = double(listed);
}
}

BENCHMARK(BM_RegistersCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv); // before the register: --help builds nothing
    QTemporaryDir copy;
    database() = openWorkingCopy(benchmarkHome(50000, 9), copy);
    const int rows = addRegisterRows(*database());
    fprintf(stderr, "register rows of %d: %d; transfers of the year: %lld\n", year, rows,
            database()
                ->scalar(QStringLiteral("select count(*) from wplaty where Sposob='Przelew' and DataZaplaty >= :od and DataZaplaty < :do"),
                         {{QStringLiteral("od"), QDate(year, 1, 1)}, {QStringLiteral("do"), QDate(year + 1, 1, 1)}})
                .toLongLong());
    benchmark::RunSpecifiedBenchmarks();
    database().reset();
    fprintf(stderr, "peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}
