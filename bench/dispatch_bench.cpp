// The nightly mailing of invoices: 500 waiting invoices drawn and mailed to a
// local SMTP server (milliseconds per invoice, of which drawing the PDF), and
// the walk's mailing step over the 50,000-student register when nothing
// waits: its whole cost to the night. Usage: dispatch_bench [benchmark options].

#include "bench_database.h"

#include "core/data/database.h"
#include "core/invoicing/invoice_dispatch.h"
#include "core/invoicing/invoice_print.h"
#include "core/mail/mail_session.h"
#include "core/shell/batch_walk.h"
#include "print/invoice_layout.h"
#include "support/local_smtp_server.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {
// Wall time since a steady-clock start, in seconds, for SetIterationTime and the drawing total.
double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_NothingWaiting(benchmark::State& state)
{
    // Opens the shared cached register directly, since this benchmark only reads.
    auto db = Database::openSqlite(BenchRegister::databaseFile(), false);
    // What the step is handed: the active students in the walk's groups.
    std::vector<std::vector<qint64>> groups(1);
    Query list(*db, QStringLiteral("select ID from studenci where status=0 order by ID"));
    list.exec();
    while (list.next()) {
        if (int(groups.back().size()) == BatchWalk::GroupSize)
            groups.emplace_back();
        groups.back().push_back(list.toInt64(QStringLiteral("ID")));
    }
    size_t found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& g : groups)
            found += InvoiceDispatch::pending(*db, g).size();
        // Manual time covers only the pending lookups over all the groups.
        state.SetIterationTime(seconds(start));
    }
    // found sums over every iteration; any invoice found means the register does not show the
    // empty case being measured.
    if (found)
        state.SkipWithError("the register has invoices waiting");
    state.counters["groups"] = double(groups.size());
}

void BM_MailWaitingInvoices(benchmark::State& state)
{
    const int count = int(state.range(0));
    // A 2,000-student, one-year register of its own, named "dispatch", so the shared register is
    // not altered.
    const QString source = benchmarkHome(2'000, 1, QStringLiteral("dispatch"));
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh copy each iteration keeps earlier sends from carrying over.
        QTemporaryDir folder;
        auto db = openWorkingCopy(source, folder);
        LocalSmtpServer server;
        // Without a running SMTP server nothing can be measured, so the benchmark stops.
        if (!server.problem().isEmpty()) {
            state.SkipWithError(qPrintable(server.problem()));
            return;
        }
        // Configured before MailSettings::fromSettings is read below, in the copy's program
        // folder.
        server.configure(folder.path());
        // Each student's first documented payment waits for e-mail.
        db->exec(QStringLiteral("update wplaty set NeedInv=1, InvSend=0 where IDW in (select min(w.IDW) from wplaty w join faktury f "
                                "on f.IDWplaty=w.IDW group by w.IDStudenta order by 1 limit :n)"),
                 {{QStringLiteral("n"), count}});
        // The update above marks, for each student, the lowest payment ID that has an invoice, and
        // takes the :n lowest of those; the students with a marked payment are collected here.
        std::vector<qint64> students;
        Query q(*db, QStringLiteral("select distinct IDStudenta from wplaty where NeedInv=1 and InvSend=0"));
        q.exec();
        while (q.next())
            students.push_back(q.toInt64(QStringLiteral("IDStudenta")));
        const std::vector<InvoiceDispatch::Pending> pending = InvoiceDispatch::pending(*db, students);
        double drawing = 0;
        MailSession session(MailSettings::fromSettings());
        // The callback adds each PDF's render time to drawing, which is reported apart from the
        // total.
        InvoiceDispatch dispatch(*db, QStringLiteral("bench"), [&drawing](const InvoicePrint& invoice) {
            const auto start = std::chrono::steady_clock::now();
            QByteArray pdf = invoicePdf(invoice);
            drawing += seconds(start);
            return pdf;
        }, session);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        int sent = 0;
        // A send counts only when its result is Sent.
        for (const InvoiceDispatch::Pending& p : pending)
            sent += dispatch.send(p).result == InvoiceDispatch::Result::Sent;
        const double total = seconds(start);
        state.SetIterationTime(total);

        state.PauseTiming();
        // Both the sender's count and the number of messages the server received must equal count.
        if (sent != count || server.messages().size() != count)
            state.SkipWithError("not every invoice was delivered");
        state.counters["sent"] = sent;
        // max(sent, 1) keeps the division defined; 500 invoices in 10 s give 20 ms each.
        state.counters["ms_per_invoice"] = total * 1000 / std::max(sent, 1);
        state.counters["drawing_ms_per_invoice"] = drawing * 1000 / std::max(sent, 1);
        state.counters["connections"] = server.connections();
        state.ResumeTiming();
    }
}
}

BENCHMARK(BM_NothingWaiting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// One iteration of 500 invoices, reported in seconds.
BENCHMARK(BM_MailWaitingInvoices)->Arg(500)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
