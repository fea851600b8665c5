#include "bench_database.h"

#include "core/data/data_module.h"
#include "core/ledger/ledger_registration.h"
#include "core/register/register_subsystem.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// Start-up of the data module on a register of 50,000 students as the client
// makes it: connection, schema check, the maintenance statements over every
// ledger row, the security object, the dictionaries, the current student and
// the shared lists of the subsystems.
static void BM_OpenDataModule(benchmark::State& state)
{
    setProgramFolder(BenchRegister::home());
    registerRegister();
    registerLedger();
    for (auto _ : state) {
        TdaneDB module;
        benchmark::DoNotOptimize(module.dataset(QStringLiteral("ds_studenci")));
    }
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_OpenDataModule)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
