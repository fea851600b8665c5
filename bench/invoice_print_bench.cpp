// Printing invoices: a thousand payments' documents to PDF by the command-line
// tool (time and the tool's peak memory, against a hundred to show memory
// stays flat), and one invoice drawn into the preview window. Usage:
// invoice_print_bench [benchmark options]; the demo register (5,000
// students) is made once in the temporary folder.

#include "bench_database.h"

#include "core/data/database.h"
#include "core/invoicing/invoice_print.h"
#include "gui/widgets/report_preview.h"
#include "print/invoice_layout.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Demo register folder set once by main before any benchmark runs; the tool gets it as --home and
// the preview benchmark opens its database file.
QString home;
// Payment ids as decimal text in ascending order, at most 1000, so the 100-payment run prints a
// prefix of the 1000-payment run's list.
QStringList payments;

template <typename F>
double timed(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the tool on `count` payments; returns its peak resident memory in MiB.
double printWithTool(int count, const QString& folder)
{
    QStringList args = {QStringLiteral("--home"), home, QStringLiteral("invoice"), QStringLiteral("print")};
    // The trailing slash marks the --pdf target as a folder, and payments.mid(0, count) passes the
    // first count ids.
    args << payments.mid(0, count) << QStringLiteral("--pdf") << folder + QLatin1Char('/');
    // bytes owns the encoded arguments and lives until execv, so the pointers gathered into argv
    // stay valid; argv is built only after bytes stops growing.
    std::vector<QByteArray> bytes;
    bytes.push_back(QByteArrayLiteral(SOLVARENTA_CLI));
    for (const QString& a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    // execv needs the argument array to end in a null pointer.
    argv.push_back(nullptr);
    // A separate process lets wait4 report the tool's own peak memory rather than this
    // benchmark's.
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        execv(argv[0], argv.data());
        // Reached only if execv failed; _exit skips the destructors and atexit handlers copied
        // from the parent, which then sees exit code 127.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 blocks until the tool ends; ru_maxrss is in kilobytes on Linux, so 204800 becomes
    // 200.0 MiB.
    wait4(pid, &status, 0, &usage);
    // A failing tool is only reported; its time is still recorded.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fprintf(stderr, "Narzędzie zakończyło się kodem %d\n", WEXITSTATUS(status));
    return usage.ru_maxrss / 1024.0;
}

void BM_ToolPrintsInvoicesToPdf(benchmark::State& state)
{
    const int count = int(state.range(0));
    double rss = 0;
    for (auto _ : state) {
        // A fresh folder each iteration, removed when the iteration ends, so earlier PDFs never
        // stay.
        QTemporaryDir out;
        state.SetIterationTime(timed([&] { rss = printWithTool(count, out.path()); }));
    }
    state.counters["invoices"] = count;
    state.counters["tool_peak_rss_MB"] = rss;
}

void BM_OneInvoiceToPreview(benchmark::State& state)
{
    auto db = Database::openSqlite(home + QStringLiteral("solvarenta.db"), false);
    const qint64 idw = payments.first().toLongLong();
    for (auto _ : state) {
        const double s = timed([&] {
            const InvoicePrint invoice = gatherInvoice(*db, idw, {}, InvoiceSeller::fromSettings());
            ReportPreview preview(invoiceReport(invoice));
            preview.show();
            // updatePreview renders the pages now, and processEvents handles the pending paint
            // before the timer stops.
            preview.findChild<QPrintPreviewWidget*>()->updatePreview();
            QApplication::processEvents();
        });
        state.SetIterationTime(s);
    }
    // Peak memory of this whole process, Qt included.
    state.counters["peak_rss_MB"] = peakMemoryMiB();
}
}

BENCHMARK(BM_ToolPrintsInvoicesToPdf)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OneInvoiceToPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    // Must happen before QApplication is built, so widgets can be created without a display unless
    // the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    home = benchmarkHome(5'000, 2, QStringLiteral("invoice_print"));
    {
        auto db = Database::openSqlite(home + QStringLiteral("solvarenta.db"), false);
        Query q(*db, QStringLiteral("select f.IDWplaty from faktury f order by f.IDWplaty"));
        q.exec();
        while (q.next() && payments.size() < 1000)
            payments << QString::number(q.toInt64(QStringLiteral("IDWplaty")));
    }
    // With fewer than 1000 ids the 1000 argument would print fewer documents, so the run stops
    // with code 1.
    if (payments.size() < 1000) {
        fprintf(stderr, "Za mało wpłat z dokumentami: %lld\n", static_cast<long long>(payments.size()));
        return 1;
    }
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
