// The issued-documents list and the accounting export on the demo register
// (50,000 students, six years): the first fill of a year's party texts, the
// year's list once they are stored, and one month's export file.
//
//   build/bench/documents_bench [--benchmark_filter=...]
// A working copy in a temporary folder takes the texts and the articles.

#include "bench_database.h"

#include "core/data/database.h"
#include "core/documents/accounting_export.h"
#include "core/documents/issued_documents.h"
#include "core/documents/windows1250_xml.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int year = 2026;

std::unique_ptr<Database>& database()
{
    static std::unique_ptr<Database> db;
    return db;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_FirstFillOfPartyTexts(benchmark::State& state)
{
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        database()->exec(QStringLiteral("update faktury set Student=null, Platnik=null, Odbiorca=null"));
        state.ResumeTiming();
        written = fillDocumentPartyTexts(*database(), QDate(year, 1, 1), QDate(year, 12, 31));
    }
    state.counters["texts"] = written;
}

void BM_YearList(benchmark::State& state)
{
    fillDocumentPartyTexts(*database(), QDate(year, 1, 1), QDate(year, 12, 31));
    qsizetype rows = 0;
    for (auto _ : state)
        rows = listIssuedDocuments(*database(), {QDate(year, 1, 1), QDate(year, 12, 31), false, {}}).rows.size();
    state.counters["rows"] = double(rows);
}

void BM_MonthExport(benchmark::State& state)
{
    int exported = 0, left = 0;
    for (auto _ : state) {
        const AccountingExport e =
            writeAccountingExport(*database(), QDate(year, 11, 1), QDate(year, 11, 30), folder().path() + QStringLiteral("/listopad"));
        if (!e.failure.isEmpty())
            state.SkipWithError(e.failure.toStdString().c_str());
        exported = e.exported;
        left = int(e.leftOut.size());
    }
    state.counters["exported"] = exported;
    state.counters["left_out"] = left;
}
}

BENCHMARK(BM_FirstFillOfPartyTexts)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_YearList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MonthExport)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv); // before the register: --help builds nothing
    database() = openWorkingCopy(BenchRegister::home(), folder());
    QFile t(folder().path() + QStringLiteral("/xml1.dat"));
    t.open(QIODevice::WriteOnly);
    t.write(Windows1250::encodeXml(QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n<RAKS_R3>\r\n<EXPORT ID=\"1\">\r\n<METADANE>\r\n</METADANE>\r\n")));
    t.close();
    benchmark::RunSpecifiedBenchmarks();
    database().reset();
    fprintf(stderr, "peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}
