// The student card on a register of 50,000 students made by the demo
// generator: its refresh for one student (without the recalculation), the
// mass-change list per keystroke, "Wykonaj" for 1,000 students, and
// KontoStudenta for one student.
//
//   build/bench/student_card_bench [--benchmark_filter=...]
// SOLVARENTA_BENCH_HOME=<folder> names the program folder (by default one of
// its own in the temporary folder, made on first use and kept).

#include "bench_database.h"

#include "core/accounts/student_account.h"
#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/dictionaries/objects.h"
#include "core/register/card_lists.h"
#include "core/register/current_student.h"
#include "core/register/mass_change.h"
#include "core/register/register_subsystem.h"
#include "core/register/student_card.h"
#include "core/register/study_names.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <random>

namespace {
constexpr int registerSize = 50000;

TdaneDB& module()
{
    static std::unique_ptr<TdaneDB> m = [] {
        // A folder of its own: this benchmark writes accounts and their
        // configuration, which the other benchmarks' register must not see.
        const QString home = benchmarkHome(registerSize, 3, QStringLiteral("karta"));
        setProgramFolder(home);
        if (Settings::text(QStringLiteral("konta/prefiks1")).isEmpty())
            Settings::setText(QStringLiteral("konta/prefiks1"), QStringLiteral("109010140002"));
        registerRegister();
        return std::make_unique<TdaneDB>();
    }();
    return *m;
}

QList<qint64> someStudents(int count)
{
    std::mt19937 random(7);
    QList<qint64> ids;
    for (int i = 0; i < count; ++i)
        ids << 1 + qint64(random() % registerSize);
    return ids;
}

// What the card does when another student becomes current: the row by key,
// completing it, the lines with the rows they name, the card's lists.
void BM_CardRefresh(benchmark::State& state)
{
    TdaneDB& data = module();
    CurrentStudent& student = *CurrentStudent::of(data);
    const StudyNames names(*TObiekty::of(data));
    StudentCard card(data.adoc(), QStringLiteral("bench"));
    const QList<qint64> ids = someStudents(500);
    int at = 0;
    std::vector<double> times;
    QElapsedTimer clock;
    for (auto _ : state) {
        const qint64 id = ids[at++ % ids.size()];
        clock.start();
        student.locate(id);
        SharedDataset& row = student.dataset();
        if (card.complete(id, row.record(row.currentRow()), false).rowChanged)
            student.refresh();
        benchmark::DoNotOptimize(cardLines(data.adoc(), names, row.record(row.currentRow())));
        reopenCardLists(data, id);
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[times.size() * 95 / 100];
}
BENCHMARK(BM_CardRefresh)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MassChangeList(benchmark::State& state, const char* text)
{
    MassChangeList list(module().adoc());
    for (auto _ : state) {
        list.rebuild(0, QString::fromUtf8(text));
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK_CAPTURE(BM_MassChangeList, all_active, "")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_MassChangeList, typed_ko, "ko")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_MassChangeList, typed_kowal, "kowal")->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "Wykonaj" for 1,000 active students; the status written is the one they
// have, so the demo database stays as it was.
void BM_MassChangeExecute(benchmark::State& state)
{
    MassChangeList list(module().adoc());
    list.rebuild(0, QString());
    QList<qint64> ids;
    for (int i = 0; i < 1000 && i < list.items().size(); ++i)
        ids << list.items()[i].id;
    MassChangeOptions options;
    options.status = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(applyMassChange(module().adoc(), ids, options));
}
BENCHMARK(BM_MassChangeExecute)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// KontoStudenta for a student without an account: the per-student
// maintenance, the row, the branch and the account written.
void BM_KontoStudenta(benchmark::State& state)
{
    Database& db = module().adoc();
    StudentAccounts accounts(db, AccountConfig::fromSettings(), QStringLiteral("bench"));
    const QList<qint64> ids = someStudents(500);
    int at = 0;
    for (auto _ : state) {
        const qint64 id = ids[at++ % ids.size()];
        state.PauseTiming();
        db.exec(QStringLiteral("update studenci set konto='' where ID= :id"), {{QStringLiteral("id"), id}});
        state.ResumeTiming();
        benchmark::DoNotOptimize(accounts.KontoStudenta(id));
    }
}
BENCHMARK(BM_KontoStudenta)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
