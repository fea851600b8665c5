// The balance and interest recalculation on the benchmark register, side by
// side in one run:
//   PhysicalBound   one pass over the covering indexes reading every column
//                   the walk needs, and one transaction writing Saldo,
//                   odsetki and DataSalda of every active student: what no
//                   recalculation of the whole register can beat
//   RecalcAll       "recalc --all"
//   SaldoWalk       the unattended run's walk (/Saldo after its start delay):
//                   the shell's batch walk with the ledger's steps, on a data
//                   module, pumping events between groups
//   OneStudentCard  one student's recalculation as the card runs it (load,
//                   walk, store), on the student with ten years of ledger
// The machine may be shared: each figure is the median of its runs, and the
// ratios at the end compare medians of the same run. Besides the wall time
// the summary gives the processor time of each (user + system), which other
// programs on the machine disturb far less; the time spent waiting for the
// disk shows only in the wall time.
//
// Usage: recalc_bench [--db FILE] [--runs N] [--synchronous OFF|NORMAL|FULL] [benchmark options]
// --runs: rounds of the four (default 7); the card runs 300 times a round.
// Without --db the cached benchmark register is used (see bench_database.h).
// --synchronous overrides the program's own setting, to show what durable
// commits cost.

#include "bench_database.h"

#include "core/data/data_module.h"
#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/data/student_hooks.h"
#include "core/data/transaction.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/ledger_registration.h"
#include "core/ledger/ledger_rows.h"
#include "core/ledger/recalculation_service.h"
#include "core/shell/batch_walk.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <vector>

namespace {
QString dbFile;
QString synchronous;
std::unique_ptr<Database> database;
std::unique_ptr<TdaneDB> module;
struct Run {
    double wall = 0, cpu = 0;
};
std::map<std::string, std::vector<Run>> runs; // each run, by benchmark

std::unique_ptr<Database> openDatabase()
{
    auto db = Database::openSqlite(dbFile, false);
    if (!synchronous.isEmpty())
        db->exec(QStringLiteral("PRAGMA synchronous=") + synchronous);
    return db;
}

double processorSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

template <typename F>
Run timed(F&& f)
{
    const double cpu = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    f();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), processorSeconds() - cpu};
}

double median(const std::string& name, double Run::*part)
{
    std::vector<double> v;
    for (const Run& r : runs[name])
        v.push_back(r.*part);
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Every run starts as a command does, with the previous run's writes
// copied from the write-ahead log into the file (not timed): otherwise the
// one after a run that wrote every student reads through the log.
void settle()
{
    database->scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void record(benchmark::State& state, const char* name, Run run)
{
    state.SetIterationTime(run.wall);
    runs[name].push_back(run);
}

void BM_PhysicalBound(benchmark::State& state)
{
    Database& db = *database;
    auto students = LedgerRows::prepare(db, QStringLiteral("select ID, status, od, ileu, Saldo, odsetki from studenci"));
    auto charges = LedgerRows::prepare(db, QStringLiteral(
        "select IDStudenta, DataWymagalnosci, Kwota, ZaCo, idtranszy from obciazenia indexed by obciazenia_konto order by IDStudenta"));
    auto payments = LedgerRows::prepare(db, QStringLiteral(
        "select IDStudenta, DataZaplaty, Kwota, ZaCo, idtranszy, IDW from wplaty indexed by wplaty_konto order by IDStudenta"));
    auto free = LedgerRows::prepare(db, QStringLiteral("select id, od, do from nieodsetki"));
    auto corrected = LedgerRows::prepare(db, QStringLiteral("select IDWplaty from faktury where status='NK'"));
    auto writer = BalanceWriter::prepare(db);
    struct Active {
        qint64 id;
        Money saldo, odsetki;
    };
    std::vector<Active> active;
    double readSeconds = 0, writeSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        settle();
        state.ResumeTiming();
        qint64 sum = 0;
        active.clear();
        const Run read = timed([&] {
            students->exec({});
            while (students->next()) {
                sum += students->integer(2) + students->money(3).units();
                if (students->integer(1) == 0 && !students->isNull(1))
                    active.push_back({students->integer(0), students->money(4), students->money(5)});
            }
            for (LedgerRows* rows : {charges.get(), payments.get()}) {
                rows->exec({});
                while (rows->next())
                    sum += rows->integer(0) + rows->day(1).toJulianDay() + rows->money(2).units() + rows->utf8(3).size()
                           + rows->integer(4);
            }
            free->exec({});
            while (free->next())
                sum += free->integer(0) + free->day(1).toJulianDay() + free->day(2).toJulianDay();
            corrected->exec({});
            while (corrected->next())
                sum += corrected->integer(0);
        });
        benchmark::DoNotOptimize(sum);
        // The figures each student already has, written back: the register
        // keeps its meaning for the benchmarks after this one.
        const Run write = timed([&] {
            const QDateTime now = Clock::now();
            Transaction tx(db);
            for (const Active& a : active)
                writer->write(a.id, a.saldo, a.odsetki, now);
            tx.commit();
        });
        readSeconds += read.wall;
        writeSeconds += write.wall;
        record(state, "PhysicalBound", {read.wall + write.wall, read.cpu + write.cpu});
    }
    state.counters["read_s"] = readSeconds / double(state.iterations());
    state.counters["write_s"] = writeSeconds / double(state.iterations());
    state.counters["students"] = double(active.size());
}

void BM_RecalcAll(benchmark::State& state)
{
    int students = 0;
    BalanceRecalculation service(*database, QStringLiteral("bench"), holidayCalendar());
    for (auto _ : state) {
        state.PauseTiming();
        settle();
        state.ResumeTiming();
        record(state, "RecalcAll", timed([&] { students = service.recalculateActive(); }));
    }
    state.counters["students"] = students;
    state.counters["peak_rss_MB"] = peakMemoryMiB();
}

void BM_SaldoWalk(benchmark::State& state)
{
    BatchWalk::Outcome outcome;
    QString caption;
    for (auto _ : state) {
        state.PauseTiming();
        settle();
        state.ResumeTiming();
        record(state, "SaldoWalk", timed([&] {
                   outcome = BatchWalk(*module).run([&caption](int row, int rows) { caption = QStringLiteral("%1/%2").arg(row).arg(rows); },
                                                    [] { QCoreApplication::processEvents(); });
               }));
    }
    state.counters["students"] = outcome.processed;
    state.counters["failed"] = outcome.failed;
}

void BM_OneStudentCard(benchmark::State& state)
{
    const qint64 id = BenchRegister::longHistoryStudent(module->adoc());
    if (id == 0) {
        state.SkipWithError("no student with ten years of ledger in this database");
        return;
    }
    recalculateStudent(*module, id); // the card's first step onto a student prepares what it keeps
    settle();
    for (auto _ : state)
        record(state, "OneStudentCard", timed([&] { recalculateStudent(*module, id); }));
}

// One run of each after another, round after round: a machine whose load
// drifts slows all four alike.
void registerBenchmarks(int rounds)
{
    for (int round = 1; round <= rounds; ++round) {
        const std::string run = "/run:" + std::to_string(round);
        benchmark::RegisterBenchmark(("BM_PhysicalBound" + run).c_str(), BM_PhysicalBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark(("BM_RecalcAll" + run).c_str(), BM_RecalcAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark(("BM_SaldoWalk" + run).c_str(), BM_SaldoWalk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark(("BM_OneStudentCard" + run).c_str(), BM_OneStudentCard)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
    }
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> rest;
    int wholeRuns = 7;
    for (int i = 0; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--runs" && i + 1 < argc)
            wholeRuns = std::max(1, std::atoi(argv[++i]));
        else if (a == "--db" && i + 1 < argc)
            dbFile = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--synchronous" && i + 1 < argc)
            synchronous = QString::fromLatin1(argv[++i]).toUpper();
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    registerBenchmarks(wholeRuns);
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 2;

    if (dbFile.isEmpty())
        dbFile = BenchRegister::databaseFile();
    Clock::setToday(BenchRegister::today);
    QTemporaryDir home;
    setProgramFolder(home.path());
    for (int year = 2015; year <= 2027; ++year) {
        HolidayYear y = HolidayYear::withSundays(year);
        y.markStatutory();
        saveHolidayYear(y);
    }
    database = openDatabase();
    migrateSchema(*database);
    registerLedger();
    module = std::make_unique<TdaneDB>(openDatabase());
    module->setWho(QStringLiteral("Przeliczanie automatyczne"));
    std::fprintf(stderr, "Database %s: %.1f MB; %lld charges, %lld payments, %lld students with status 0; synchronous=%s\n",
                 qPrintable(dbFile), double(QFileInfo(dbFile).size()) / 1048576.0,
                 database->scalar(QStringLiteral("select count(*) from obciazenia")).toLongLong(),
                 database->scalar(QStringLiteral("select count(*) from wplaty")).toLongLong(),
                 database->scalar(QStringLiteral("select count(*) from studenci where status=0")).toLongLong(),
                 qPrintable(database->scalar(QStringLiteral("PRAGMA synchronous")).toString()));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (double Run::*part : {&Run::wall, &Run::cpu}) {
        const double bound = median("PhysicalBound", part), all = median("RecalcAll", part), walk = median("SaldoWalk", part),
                     card = median("OneStudentCard", part);
        std::printf("medians (%s): physical bound %.3f s, recalc --all %.3f s, /Saldo walk %.3f s, one student (card) %.3f ms\n",
                    part == &Run::wall ? "wall" : "processor", bound, all, walk, card * 1000.0);
        if (bound > 0 && all > 0)
            std::printf("  recalc --all / physical bound: %.2f\n", all / bound);
        if (all > 0 && walk > 0)
            std::printf("  /Saldo walk / recalc --all: %.2f\n", walk / all);
    }
    std::printf("peak RSS %.1f MB\n", peakMemoryMiB());
    module.reset();
    database.reset();
    return 0;
}
