// Corrections and pro-formas on the 50,000-student demo register: a
// correction created, one of its lines changed and the correction deleted,
// each one transaction; a pro-forma turned into its payment and invoice with
// the student's recalculation; one correction gathered and drawn into a PDF.
// Usage: invoicing_bench [benchmark options]; works on a copy of the demo.

#include "bench_database.h"

#include "core/data/database.h"
#include "core/invoicing/correction_print.h"
#include "core/invoicing/corrections.h"
#include "core/invoicing/proforma.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/payments.h"
#include "core/ledger/recalculation_service.h"
#include "core/util/clock.h"
#include "print/invoice_layout.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {
// Working copy opened by main; main resets it before returning, so the connection closes before
// the temporary copy folder is removed.
std::unique_ptr<Database> database;

template <typename F>
double timed(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Payments with an invoice, no correction and at least one charge.
QList<qint64> correctablePayments(int wanted)
{
    // Picks invoices whose status is null or empty, that have a charge for the same payment, and
    // that no K or NK invoice row shares; newest invoice ids come first, at most wanted of them.
    QList<qint64> out;
    Query q(*database, QStringLiteral("select f.IDWplaty from faktury f where (f.status is null or f.status='') "
                                      "and exists (select 1 from obciazenia o where o.IDW=f.IDWplaty) "
                                      "and not exists (select 1 from faktury k where k.IDWplaty=f.IDWplaty and k.status in ('K','NK')) "
                                      "order by f.IDFaktury desc limit :n"));
    q.bind(QStringLiteral("n"), wanted).exec();
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

void BM_CorrectionCreateChangeDelete(benchmark::State& state)
{
    // The 500 payments are used in turn through next modulo the list size, so 100 iterations touch
    // 100 different payments when that many exist.
    const QList<qint64> payments = correctablePayments(500);
    Corrections service(*database, QStringLiteral("bench"));
    double change = 0, remove = 0;
    qsizetype next = 0;
    for (auto _ : state) {
        const qint64 idw = payments[next++ % payments.size()];
        NewCorrection c;
        c.idw = idw;
        c.reason = QStringLiteral("Zwrot nadpłaty");
        CorrectionView v;
        // Only creating the correction is the iteration's time; the change and the delete are
        // added to their own totals.
        state.SetIterationTime(timed([&] { v = service.add(c); }));
        const CorrectionLine& line = v.lines.first();
        // Changes the first line with its own ido and kwota.
        change += timed([&] { service.changeLine(idw, line.ido, 0, line.kwota); });
        // Deleting the correction lets the payment match correctablePayments again, so the
        // register ends as it started.
        remove += timed([&] { service.remove(idw); });
    }
    // kAvgIterations divides by the iteration count, so 250 ms over 100 iterations shows 2.5.
    state.counters["change_ms"] = benchmark::Counter(change * 1000, benchmark::Counter::kAvgIterations);
    state.counters["delete_ms"] = benchmark::Counter(remove * 1000, benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_MB"] = peakMemoryMiB();
}

void BM_ProFormaConversionWithRecalculation(benchmark::State& state)
{
    // Active students whose unsettled charges are all in złoty: the
    // pro-forma has a line per charge, so the conversion is a whole match
    // settling every one of them (payment, invoice, settlements, parties).
    QList<qint64> students;
    // First 2000 students with status 0 by ID; each is tried at most once across all iterations.
    Query q(*database, QStringLiteral("select ID from studenci where status=0 order by ID limit 2000"));
    q.exec();
    while (q.next())
        students << q.value(0).toLongLong();
    ProForma service(*database, QStringLiteral("bench"));
    BalanceRecalculation recalculation(*database, QStringLiteral("bench"), holidayCalendar());
    qsizetype next = 0;
    int created = 0, lines = 0;
    for (auto _ : state) {
        NewProForma p;
        while (p.lines.isEmpty() && next < students.size()) {
            p.studentId = students[next++];
            const QList<OpenCharge> open = openCharges(*database, p.studentId);
            // A student is skipped when they have no open charges, more than 12, or any whose lcid
            // is not 1045 or whose amount is negative.
            if (open.isEmpty() || open.size() > 12
                || std::any_of(open.cbegin(), open.cend(), [](const OpenCharge& c) { return c.lcid != 1045 || c.kwota.isNegative(); }))
                continue;
            for (const OpenCharge& c : open)
                p.lines.append({0, c.zaco.left(250), 1, c.kwota, {}});
        }
        // Once the candidates run out the benchmark stops with an error instead of timing an empty
        // pro-forma.
        if (p.lines.isEmpty()) {
            state.SkipWithError("no student to convert for");
            break;
        }
        lines += int(p.lines.size());
        // The pro-forma is added outside the timed part; only issuing it and the recalculation are
        // measured.
        const ProFormaRow row = service.add(p);
        state.SetIterationTime(timed([&] {
            created += service.issue(row.idfp).created;
            recalculation.recalculate(p.studentId);
        }));
    }
    state.counters["created"] = created;
    state.counters["lines"] = benchmark::Counter(lines, benchmark::Counter::kAvgIterations);
}

void BM_CorrectionPrint(benchmark::State& state)
{
    // Setup, untimed: each of the 50 payments gets a correction to print.
    const QList<qint64> payments = correctablePayments(50);
    Corrections corrections(*database, QStringLiteral("bench"));
    for (qint64 idw : payments) {
        NewCorrection c;
        c.idw = idw;
        c.reason = QStringLiteral("Zwrot");
        corrections.add(c);
    }
    InvoicePrintOptions options;
    options.mode = InvoicePrintMode::Correction;
    options.displayName = QStringLiteral("Anna Kwiatkowska");
    qsizetype next = 0;
    for (auto _ : state) {
        const qint64 idw = payments[next++ % payments.size()];
        // DoNotOptimize keeps the PDF from being discarded; the timed part covers both gathering
        // the correction and drawing the PDF.
        state.SetIterationTime(timed([&] { benchmark::DoNotOptimize(invoicePdf(gatherCorrection(*database, idw, options, InvoiceSeller{}))); }));
    }
}
}

BENCHMARK(BM_CorrectionCreateChangeDelete)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ProFormaConversionWithRecalculation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_CorrectionPrint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv)
{
    // Set before the application object exists, unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A GUI application without widgets is enough for drawing PDFs.
    QGuiApplication app(argc, argv);
    QTemporaryDir copy;
    database = openWorkingCopy(BenchRegister::home(), copy);
    // A fixed today makes date-dependent results repeat from run to run.
    Clock::setToday(BenchRegister::today);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    database.reset();
    return 0;
}
