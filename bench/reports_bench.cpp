// The reports page on the shared demo register (50,000 students, six years):
// the financial report of a year, unpaid charges by due date, the summary of
// every student and its workbook, a month's branches and payments lists, and
// the two consistency checks.
//
//   build/bench/reports_bench [--benchmark_filter=...]

#include "bench_database.h"

#include "core/data/database.h"
#include "core/reports/consistency_checks.h"
#include "core/reports/financial_report.h"
#include "core/reports/ledger_reports.h"
#include "core/reports/summary_reports.h"
#include "core/util/clock.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Holds the one working copy every benchmark reads; main fills it before the runs and resets it
// afterwards, so the database is closed before peak memory is printed and before the temporary
// folder is removed.
std::unique_ptr<Database>& database()
{
    static std::unique_ptr<Database> db;
    return db;
}
// The year before BenchRegister::today; it is set during static initialisation, so it never
// depends on the Clock::setToday call in main.
const int year = BenchRegister::today.year() - 1;

void BM_FinancialYear(benchmark::State& state)
{
    // The filter spans the whole calendar year, 1 January to 31 December.
    FinancialReport::Filter f;
    f.from = QDate(year, 1, 1);
    f.to = QDate(year, 12, 31);
    int rows = 0;
    for (auto _ : state)
        rows = FinancialReport::build(*database(), f).count();
    // Only the last iteration's row count reaches the counter.
    state.counters["rows"] = rows;
}

void BM_UnpaidByDue(benchmark::State& state)
{
    // This report takes the year of BenchRegister::today itself, not the past year used by the
    // other reports.
    for (auto _ : state)
        benchmark::DoNotOptimize(LedgerReports::unpaidByDue(*database(), BenchRegister::today.year()).count);
}

void BM_Summary(benchmark::State& state)
{
    qsizetype rows = 0;
    for (auto _ : state)
        rows = SummaryReports::summary(*database(), {}).rows.size();
    state.counters["rows"] = double(rows);
}

void BM_SummaryWorkbook(benchmark::State& state)
{
    QTemporaryDir dir;
    // Building the summary, turning it into a sheet and writing the file are all timed together;
    // each iteration overwrites the same file inside the temporary folder.
    for (auto _ : state) {
        const auto sheet = SummaryReports::summarySheet(SummaryReports::summary(*database(), {}));
        benchmark::DoNotOptimize(WorkbookExport::write(dir.filePath(QStringLiteral("zestawienie.xlsx")), sheet));
    }
}

void BM_MonthLists(benchmark::State& state)
{
    // October of the past year, for both lists.
    const QDate from(year, 10, 1), to(year, 10, 31);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SummaryReports::branches(*database(), from, to).total);
        benchmark::DoNotOptimize(SummaryReports::payments(*database(), from, to, 1045, 0).total);
    }
}

void BM_Gaps(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ConsistencyChecks::gaps(*database()).size());
}

void BM_PaymentMismatch(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ConsistencyChecks::paymentMismatches(*database()).size());
}
}

// Iteration counts are fixed per report: two for the workbook, five for the month lists, three for
// the rest.
BENCHMARK(BM_FinancialYear)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnpaidByDue)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Summary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SummaryWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MonthLists)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Gaps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaymentMismatch)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Setting the clock before the copy opens makes any code that reads Clock::today agree with
    // BenchRegister::today and with year.
    Clock::setToday(BenchRegister::today);
    QTemporaryDir copy;
    database() = openWorkingCopy(BenchRegister::home(), copy);
    benchmark::RunSpecifiedBenchmarks();
    // Closing here, while copy still exists, lets the database shut down before its folder is
    // deleted at the end of main.
    database().reset();
    fprintf(stderr, "peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}
