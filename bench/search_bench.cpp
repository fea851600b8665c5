// Search as the user types, on a register of 50,000 students made by the demo
// generator: one query per keystroke, the first screen of the result list,
// and the start of the register's share of the data module.
//
//   build/bench/search_bench [--benchmark_filter=...]
// SEARCH_BENCH_DB=<file> names a demo database of one's own; otherwise the
// cached benchmark register is used (see bench_database.h).

#include "bench_database.h"

#include "core/data/data_module.h"
#include "core/dictionaries/objects.h"
#include "core/register/current_student.h"
#include "core/register/register_subsystem.h"
#include "core/register/student_search.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int screenRows = 40; // what the grid shows before scrolling

QString& databaseFile()
{
    static QString file;
    return file;
}

std::unique_ptr<TdaneDB> startModule()
{
    return std::make_unique<TdaneDB>(Database::openSqlite(databaseFile(), false));
}

// Reads what the grid paints: every shown cell of the first screen.
void readScreen(SharedDataset& list)
{
    const int rows = std::min(screenRows, list.rowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < list.columnCount(); ++c)
            benchmark::DoNotOptimize(list.data(list.index(r, c)));
}

TdaneDB& module()
{
    static std::unique_ptr<TdaneDB> m = startModule();
    return *m;
}

void BM_SearchKeystroke(benchmark::State& state, const char* text, bool onlyStudents)
{
    StudentSearch search(module());
    const QString t = QString::fromUtf8(text);
    qint64 rows = 0;
    for (auto _ : state) {
        search.search(t, onlyStudents);
        readScreen(search.results());
        rows = search.results().rowCount();
    }
    state.counters["rows_fetched"] = double(rows);
    state.counters["peak_MB"] = peakMemoryMiB();
}
BENCHMARK_CAPTURE(BM_SearchKeystroke, surname_Ko, "Ko", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, surname_Kowalsk, "Kowalsk", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, surname_Zol_all_statuses, "Żó", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, surname_none, "Qx", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, number_123, "123", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, number_45678, "45678", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, jump_45678S, "45678S", true)->Unit(benchmark::kMillisecond);

// The same keystroke as a plain LIKE, which SQLite cannot serve from an index:
// what the range in front of it saves.
void BM_SearchKeystrokeWithoutIndex(benchmark::State& state)
{
    SharedDataset& list = module().addDataset(QStringLiteral("bench_like"),
                                              StudentSearch::selectSql() + QStringLiteral("where nazwisko like :t escape '\\'")
                                                  + statusFragment(true) + QStringLiteral("order by nazwisko"));
    list.setParam(QStringLiteral("t"), QStringLiteral("Kowalsk%"));
    for (auto _ : state) {
        list.open();
        readScreen(list);
    }
}
BENCHMARK(BM_SearchKeystrokeWithoutIndex)->Unit(benchmark::kMillisecond);

// The pick-a-student dialog opens with an empty field: every active student.
void BM_FinderOpensOnEverybody(benchmark::State& state)
{
    StudentFinder finder(module());
    for (auto _ : state) {
        finder.search(QString(), false, true);
        readScreen(finder.results());
    }
    state.counters["peak_MB"] = peakMemoryMiB();
}
BENCHMARK(BM_FinderOpensOnEverybody)->Unit(benchmark::kMillisecond);

// Opening the search page: its list made, the first search run and shown.
void BM_OpenSearchPage(benchmark::State& state)
{
    for (auto _ : state) {
        StudentSearch search(module());
        search.search(QStringLiteral("No"), true);
        readScreen(search.results());
    }
    state.counters["peak_MB"] = peakMemoryMiB();
}
BENCHMARK(BM_OpenSearchPage)->Unit(benchmark::kMillisecond);

// The register's part of the start: dictionaries, the current student and the
// payers lists (with the foundation's start-up statements around them).
void BM_DataModuleStart(benchmark::State& state)
{
    for (auto _ : state) {
        auto m = startModule();
        benchmark::DoNotOptimize(TObiekty::of(*m));
    }
    state.counters["peak_MB"] = peakMemoryMiB();
}
BENCHMARK(BM_DataModuleStart)->Unit(benchmark::kMillisecond);

// The register's own start-up work alone: the dictionaries and the current student.
void BM_DictionariesAndCurrentStudent(benchmark::State& state)
{
    for (auto _ : state) {
        TObiekty dictionaries(module());
        CurrentStudent current(module());
        benchmark::DoNotOptimize(current.id());
    }
}
BENCHMARK(BM_DictionariesAndCurrentStudent)->Unit(benchmark::kMillisecond);

void BM_RecordNavigation(benchmark::State& state)
{
    CurrentStudent& current = *CurrentStudent::of(module());
    current.first();
    for (auto _ : state) {
        if (!current.next())
            current.first();
    }
}
BENCHMARK(BM_RecordNavigation)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    registerRegister();
    databaseFile() = qEnvironmentVariable("SEARCH_BENCH_DB");
    if (databaseFile().isEmpty())
        databaseFile() = BenchRegister::databaseFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
