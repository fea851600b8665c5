#include "bench_database.h"

#include "core/data/data_module.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// Start-up of the data module on a register of 50,000 students: connection,
// schema check, the maintenance statements over every ledger row, and the
// first page of the student list.
static void BM_OpenDataModule(benchmark::State& state)
{
    setProgramFolder(benchmarkHome(50000, 3));
    for (auto _ : state) {
        TdaneDB module;
        SharedDataset& students = module.addDataset(QStringLiteral("ds_studenci"), QStringLiteral("select * from studenci"));
        students.open();
        benchmark::DoNotOptimize(students.rowCount());
    }
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_OpenDataModule)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
