// A clerk's payment on a big register: one payment of two charges with its
// document, months and recalculation; the number check run on every
// keystroke; the consistency check of a whole invoice series. Usage:
// payment_bench [benchmark options]; works on a copy of the 50,000-student
// demo database, so the demo stays as made.

#include "bench_database.h"

#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/invoicing/numbering.h"
#include "core/invoicing/series_maintenance.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/payments.h"
#include "core/ledger/recalculation_service.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {
std::unique_ptr<Database> database;
int busiestYear = 0;

template <typename F>
double timed(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Active students with at least two unsettled złoty charges, and two of them.
std::vector<std::pair<qint64, QList<qint64>>> payableStudents(int wanted)
{
    std::vector<std::pair<qint64, QList<qint64>>> out;
    Query q(*database, QStringLiteral("select IDStudenta, min(IDObciazenia), max(IDObciazenia) from obciazenia "
                                      "where coalesce(Zaplacone,0)=0 and lcid=1045 group by IDStudenta having count(*)>=2 limit :n"));
    q.bind(QStringLiteral("n"), wanted).exec();
    while (q.next())
        out.push_back({q.value(0).toLongLong(), {q.value(1).toLongLong(), q.value(2).toLongLong()}});
    return out;
}

void BM_PaymentWithTwoCharges(benchmark::State& state)
{
    const auto students = payableStudents(2000);
    std::size_t next = 0;
    TWplaty service(*database, QStringLiteral("bench"));
    BalanceRecalculation recalculation(*database, QStringLiteral("bench"), holidayCalendar());
    for (auto _ : state) {
        const auto& [student, charges] = students[next++ % students.size()];
        NewPayment p;
        p.studentId = student;
        p.charges = charges;
        p.date = Clock::today();
        AddedPayment added;
        state.SetIterationTime(timed([&] {
            added = service.add(p);
            recalculation.recalculate(student);
        }));
        service.Usun(added.idw, student); // the next round finds the charges open again
    }
    state.counters["peak_rss_MB"] = peakMemoryMiB();
}

void BM_NumberCheckPerKeystroke(benchmark::State& state)
{
    DocumentNumbering numbering(*database, QStringLiteral("bench"));
    const QDate day(busiestYear, 11, 30);
    const int proposal = numbering.NumerOdDaty(day, DocumentKind::Invoice).toInt();
    int typed = 0;
    for (auto _ : state) {
        // The keystrokes of typing the proposal: 1, 12, 123, ...
        const QString digits = QString::number(proposal);
        const int n = digits.left(1 + typed++ % digits.size()).toInt();
        state.SetIterationTime(timed([&] { benchmark::DoNotOptimize(numbering.SprawdzNumer(n, DocumentKind::Invoice, day, true, 0)); }));
    }
}

void BM_NumberAudit(benchmark::State& state)
{
    int documents = 0;
    for (auto _ : state) {
        state.SetIterationTime(timed([&] { documents = auditSeries(*database, DocumentKind::Invoice, busiestYear).highest; }));
    }
    state.counters["series_documents"] = documents;
}
}

BENCHMARK(BM_PaymentWithTwoCharges)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_NumberCheckPerKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_NumberAudit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString demo = benchmarkHome(50'000, 3);
    QTemporaryDir work;
    setProgramFolder(work.path());
    // A copy made before any connection is open.
    if (!QFile::copy(demo + QStringLiteral("solvarenta.db"), work.filePath(QStringLiteral("solvarenta.db")))) {
        fprintf(stderr, "Nie można skopiować bazy demonstracyjnej.\n");
        return 1;
    }
    QFile::copy(demo + QStringLiteral("solvarenta.db-wal"), work.filePath(QStringLiteral("solvarenta.db-wal")));
    database = Database::openSqlite(work.filePath(QStringLiteral("solvarenta.db")), false);
    migrateSchema(*database);
    busiestYear = database->scalar(QStringLiteral("select year(w.DataZaplaty) as y from faktury f join wplaty w on w.IDW=f.IDWplaty "
                                                  "group by y order by count(*) desc limit 1"))
                      .toInt();
    fprintf(stderr, "Rok z największą serią faktur: %d\n", busiestYear);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    database.reset();
    return 0;
}
