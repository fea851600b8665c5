// The recalculation of the whole register against one plain scan of the same
// rows. Usage: recalc_bench [--db FILE] [benchmark options]; without --db a
// demo register (50,000 students, six years) is built in a temporary folder.

#include "bench_database.h"

#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/demo/demo_data.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/recalculation_service.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {
std::unique_ptr<Database> database;
qint64 longHistoryStudent = 0;
// The best of the runs of each: the machine is shared, and the least
// disturbed run is the one that compares fairly.
double scanSeconds = 0;
double studentScanSeconds = 0;
double recalcSeconds = 0;
double oneStudentSeconds = 0;

template <typename F>
double timed(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainScan(benchmark::State& state)
{
    for (auto _ : state) {
        QVariant sum;
        const double s = timed([&] {
            sum = database->scalar(QStringLiteral("select (select sum(Kwota) from obciazenia) + (select sum(Kwota) from wplaty)"));
        });
        benchmark::DoNotOptimize(sum);
        state.SetIterationTime(s);
        scanSeconds = scanSeconds > 0 ? std::min(scanSeconds, s) : s;
    }
    state.counters["peak_rss_MB"] = peakMemoryMiB();
}

// The same rows reached the way a balance is: every active student's charges
// and payments summed by one query, the sums read back.
void BM_PlainScanPerStudent(benchmark::State& state)
{
    for (auto _ : state) {
        Money total;
        const double s = timed([&] {
            Query q(*database, QStringLiteral(
                "select s.ID, (select sum(Kwota) from obciazenia o where o.IDStudenta=s.ID), "
                "(select sum(Kwota) from wplaty w where w.IDStudenta=s.ID) from studenci s where s.status=0"));
            q.exec();
            while (q.next())
                total += q.money(2) - q.money(1);
        });
        benchmark::DoNotOptimize(total);
        state.SetIterationTime(s);
        studentScanSeconds = studentScanSeconds > 0 ? std::min(studentScanSeconds, s) : s;
    }
}

// The floor of the recalculation's reading: the same statements over the same
// groups of students, rows stepped and amounts summed, nothing computed or
// stored.
void BM_ReadOnlyFloor(benchmark::State& state)
{
    const QString in = Dialect::inList(QStringLiteral("s"), BalanceRecalculation::GroupSize);
    auto charges = LedgerRows::prepare(*database, QStringLiteral(
        "select IDStudenta, Kwota, DataWymagalnosci, ZaCo from obciazenia where IDStudenta in (%1) "
        "and ((idtranszy is null)or(idtranszy=0)) order by IDStudenta").arg(in));
    auto payments = LedgerRows::prepare(*database, QStringLiteral(
        "select IDStudenta, Kwota, DataZaplaty, ZaCo, IDW from wplaty where IDStudenta in (%1) "
        "and ((idtranszy is null)or(idtranszy=0)) order by IDStudenta").arg(in));
    QList<qint64> active;
    Query q(*database, QStringLiteral("select ID from studenci where status=0 order by ID"));
    q.exec();
    while (q.next())
        active.append(q.value(0).toLongLong());
    for (auto _ : state) {
        qint64 sum = 0;
        const double s = timed([&] {
            for (qsizetype from = 0; from < active.size(); from += BalanceRecalculation::GroupSize) {
                QList<qint64> part = active.mid(from, BalanceRecalculation::GroupSize);
                while (part.size() < BalanceRecalculation::GroupSize)
                    part.append(0);
                for (LedgerRows* rows : {charges.get(), payments.get()}) {
                    rows->exec(part);
                    while (rows->next())
                        sum += rows->money(1).units() + rows->day(2).day() + rows->utf8(3).size();
                }
            }
        });
        benchmark::DoNotOptimize(sum);
        state.SetIterationTime(s);
    }
}

void BM_RecalcAll(benchmark::State& state)
{
    int students = 0;
    for (auto _ : state) {
        BalanceRecalculation service(*database, QStringLiteral("bench"), holidayCalendar());
        const double s = timed([&] { students = service.recalculateActive(); });
        state.SetIterationTime(s);
        recalcSeconds = recalcSeconds > 0 ? std::min(recalcSeconds, s) : s;
    }
    state.counters["students"] = students;
    state.counters["peak_rss_MB"] = peakMemoryMiB();
}

void BM_OneStudentTenYears(benchmark::State& state)
{
    BalanceRecalculation service(*database, QStringLiteral("bench"), holidayCalendar());
    for (auto _ : state) {
        const double s = timed([&] { benchmark::DoNotOptimize(service.recalculate(longHistoryStudent)); });
        oneStudentSeconds = oneStudentSeconds > 0 ? std::min(oneStudentSeconds, s) : s;
    }
}

BENCHMARK(BM_PlainScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainScanPerStudent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadOnlyFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecalcAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OneStudentTenYears)->Unit(benchmark::kMillisecond);

// Ten years of monthly charges and irregular payments, a no-interest period
// and an interest payment: the heaviest account a user steps onto.
qint64 addLongHistory(Database& db)
{
    Transaction tx(db);
    db.exec(QStringLiteral("insert into studenci (Nazwisko, Imie, status) values ('Długowieczny', 'Jan', 1)"));
    const qint64 id = db.scalar(QStringLiteral("select max(ID) from studenci")).toLongLong();
    Query charge(db, QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, idtranszy) values (:s, :k, :z, :d, 0)"));
    Query payment(db, QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, DataZaplaty, Kwota, idtranszy) values (:s, :z, :d, :d, :k, 0)"));
    const QDate today = Clock::today();
    for (QDate d = today.addYears(-10); d <= today; d = d.addMonths(1)) {
        charge.bind({{QStringLiteral("s"), id}, {QStringLiteral("k"), Money::fromWhole(850)}, {QStringLiteral("z"), QStringLiteral("Czesne")}, {QStringLiteral("d"), d}}).exec();
        if (d.month() % 3 != 0)
            payment.bind({{QStringLiteral("s"), id}, {QStringLiteral("z"), QStringLiteral("Czesne")}, {QStringLiteral("d"), d.addDays(d.month() * 2)}, {QStringLiteral("k"), Money::fromWhole(800)}}).exec();
    }
    payment.bind({{QStringLiteral("s"), id}, {QStringLiteral("z"), QStringLiteral("Odsetki")}, {QStringLiteral("d"), today}, {QStringLiteral("k"), Money::fromWhole(120)}}).exec();
    db.exec(QStringLiteral("insert into nieodsetki (id, od, do) values (:s, :a, :b)"),
            {{QStringLiteral("s"), id}, {QStringLiteral("a"), today.addYears(-5)}, {QStringLiteral("b"), today.addYears(-4)}});
    tx.commit();
    return id;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString dbFile;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--db" && i + 1 < argc)
            dbFile = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    Clock::setToday(QDate(2026, 12, 14));
    QTemporaryDir home;
    setProgramFolder(home.path());
    for (int year = 2015; year <= 2027; ++year) {
        HolidayYear y = HolidayYear::withSundays(year);
        y.markStatutory();
        saveHolidayYear(y);
    }
    if (dbFile.isEmpty()) {
        dbFile = home.path() + QStringLiteral("/solvarenta.db");
        database = Database::openSqlite(dbFile);
        migrateSchema(*database);
        std::fprintf(stderr, "Building a demo register of 50000 students, 6 years...\n");
        DemoOptions options;
        options.students = 50000;
        options.years = 6;
        const double built = timed([&] { fillDemoData(*database, options); });
        std::fprintf(stderr, "Built in %.1f s\n", built);
    } else {
        database = Database::openSqlite(dbFile, false);
        migrateSchema(*database);
    }
    std::fprintf(stderr, "Database file: %.1f MB\n", double(QFileInfo(dbFile).size()) / 1048576.0);
    longHistoryStudent = addLongHistory(*database);
    std::fprintf(stderr, "Rows: %lld charges, %lld payments, %lld students with status 0\n",
                 database->scalar(QStringLiteral("select count(*) from obciazenia")).toLongLong(),
                 database->scalar(QStringLiteral("select count(*) from wplaty")).toLongLong(),
                 database->scalar(QStringLiteral("select count(*) from studenci where status=0")).toLongLong());

    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (scanSeconds > 0 && recalcSeconds > 0)
        std::printf("best runs: recalc --all / plain scan: %.3f s / %.3f s = %.2f (peak RSS %.1f MB)\n", recalcSeconds, scanSeconds,
                    recalcSeconds / scanSeconds, peakMemoryMiB());
    if (oneStudentSeconds > 0)
        std::printf("best run: one student with ten years: %.3f ms\n", oneStudentSeconds * 1000.0);
    if (studentScanSeconds > 0 && recalcSeconds > 0)
        std::printf("best runs: recalc --all / per-student sums: %.3f s / %.3f s = %.2f\n", recalcSeconds, studentScanSeconds,
                    recalcSeconds / studentScanSeconds);
    database.reset();
    return 0;
}
