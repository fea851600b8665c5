// A payee list of 5,000 scholarship holders read into a user's batch
// ("Importuj") and the bank file written from it ("Generuj plik"); the
// office expects both within two seconds.
//
//   build/bench/payouts_bench [--benchmark_filter=...]

#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/data/settings.h"
#include "core/payouts/payout_batch.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Number of lines written to the payee list.
constexpr int payees = 5000;

// Fixture built once by main; its temporary folder holds the database, the payee list and the
// exported file.
struct Bench {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    QString list;
    Bench()
    {
        // The program folder points at the temporary folder before the database is opened and the
        // setting written.
        setProgramFolder(dir.path());
        // A fixed today makes the batch's dates repeat from run to run.
        Clock::setToday(QDate(2026, 12, 14));
        db = Database::openSqlite(dir.filePath(QStringLiteral("solvarenta.db")));
        migrateSchema(*db);
        Settings::setText(QStringLiteral("przelewy/konto"), QStringLiteral("60 1020 1026 0000 0422 7020 1111"));
        list = dir.filePath(QStringLiteral("lista.csv"));
        QFile file(list);
        file.open(QIODevice::WriteOnly);
        // Each line holds a name with the index, a surname, an account and an amount, ending in
        // CRLF; for i = 1234 the amount is 100 + 1234 % 900 = 434 and 1234 % 100 = 34, giving
        // 434,34 zł.
        for (int i = 0; i < payees; ++i)
            // Every payee a different name on the same valid account.
            file.write(QStringLiteral("Łucja%1;Gęślak;PL61 1090 1014 0000 0712 1981 2874;%2,%3 zł\r\n")
                           .arg(i)
                           .arg(100 + i % 900)
                           .arg(i % 100, 2, 10, QLatin1Char('0'))
                           .toUtf8());
    }
};

std::unique_ptr<Bench>& bench()
{
    // Lets main create the fixture after benchmark::Initialize and destroy it before the
    // application object goes.
    static std::unique_ptr<Bench> b;
    return b;
}

void BM_ImportAndExport5000(benchmark::State& state)
{
    Bench& b = *bench();
    PayoutBatch batch(*b.db, QStringLiteral("Anna Kwiatkowska"));
    int count = 0;
    for (auto _ : state) {
        // A non-empty refusal text stops the benchmark with that message; count receives the
        // number of imported rows.
        if (const QString refused = batch.importPayees(b.list, QStringLiteral("Stypendium za grudzień"), &count); !refused.isEmpty())
            state.SkipWithError(refused.toUtf8().constData());
        // Each iteration overwrites the same output file.
        const PayoutBatch::Export written = batch.exportFile(b.dir.filePath(QStringLiteral("paczka.dat")), QStringLiteral("Uczelnia"));
        if (!written.error.isEmpty())
            state.SkipWithError(written.error.toUtf8().constData());
    }
    state.counters["rows"] = count;
}
}

// Automatic timing, so each of the three iterations measures import and export together.
BENCHMARK(BM_ImportAndExport5000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench() = std::make_unique<Bench>();
    benchmark::RunSpecifiedBenchmarks();
    bench().reset();
    benchmark::Shutdown();
    return 0;
}
