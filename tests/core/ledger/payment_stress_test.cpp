// Four programs adding payments of one kind and year to one database at
// once: every payment gets its document and a number of its own, and the
// series has neither a repeat nor a gap.
#include "core/invoicing/series_maintenance.h"
#include "core/data/transaction.h"
#include "core/ledger/ledger_fixture.h"

#include <QProcess>
#include <thread>

namespace {
// No extra setup: each worker's rows are written in the test itself.
class PaymentStressTest : public LedgerTest {};

constexpr int workers = 4;
// 4 × 250 gives 1000 payments, so the invoice series must run from 1 to 1000.
constexpr int perWorker = 250;
}

TEST_F(PaymentStressTest, FourProgramsNeverRepeatANumber)
{
    std::vector<std::vector<qint64>> charges(workers);
    {
        // All setup rows are committed before any process starts, so every child program sees
        // them.
        Transaction tx(db());
        for (int w = 0; w < workers; ++w) {
            // One student per worker, with albums 1000 to 1003.
            const qint64 s = addStudent(QStringLiteral("%1").arg(1000 + w));
            for (int i = 0; i < perWorker; ++i)
                charges[w].push_back(addCharge(s, QStringLiteral("Rata %1").arg(i), Money::fromGrosze(10000 + i), QDate(2026, 10, 1)));
        }
        tx.commit();
    }
    std::vector<qint64> studentOf(workers);
    // The student's key is read back through the worker's first charge.
    for (int w = 0; w < workers; ++w)
        studentOf[w] = db().scalar(QStringLiteral("select IDStudenta from obciazenia where IDObciazenia= :o"), {{QStringLiteral("o"), charges[w][0]}}).toLongLong();

    std::vector<QStringList> failures(workers);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < perWorker; ++i) {
                QProcess p;
                // --today fixes the program's date; i % 14 runs 0 to 13, so payment dates fall on
                // December 1 to 14, all in one month.
                p.start(QStringLiteral(SOLVARENTA_CLI),
                        {QStringLiteral("--home"), home(), QStringLiteral("--today"), QStringLiteral("2026-12-14"), QStringLiteral("payment"),
                         QStringLiteral("add"), QStringLiteral("--student"), QString::number(studentOf[w]), QStringLiteral("--charge"),
                         QString::number(charges[w][i]), QStringLiteral("--date"), QDate(2026, 12, 1 + i % 14).toString(Qt::ISODate)});
                // A program that runs over 60 seconds or exits non-zero counts as a failure, with
                // its error output kept.
                if (!p.waitForFinished(60'000) || p.exitCode() != 0)
                    failures[w] << QString::fromUtf8(p.readAllStandardError());
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (const QStringList& f : failures)
        EXPECT_TRUE(f.isEmpty()) << f.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty")), workers * perWorker);
    EXPECT_EQ(count(QStringLiteral("select count(*) from faktury")), workers * perWorker);
    // 1000 distinct numbers from 1 to 1000 mean no number repeats and none is missing.
    EXPECT_EQ(count(QStringLiteral("select count(distinct Numer) from faktury")), workers * perWorker);
    EXPECT_EQ(count(QStringLiteral("select min(Numer) from faktury")), 1);
    EXPECT_EQ(count(QStringLiteral("select max(Numer) from faktury")), workers * perWorker);
    // Every charge ended up settled by some payment.
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where Zaplacone=0 or IDW=0")), 0);
    // All payments are in December 2026, so only one month row may exist.
    EXPECT_EQ(count(QStringLiteral("select count(*) from miesiace")), 1);
    // An independent check of the same series through the maintenance audit.
    const SeriesAudit audit = auditSeries(db(), DocumentKind::Invoice, 2026);
    EXPECT_TRUE(audit.consistent()) << audit.missing.size() << " missing, " << audit.repeated.join(QLatin1Char(' ')).toStdString();
}
