// Several programs at once on one database: one invoice corrected by two of
// them gets one correction; four adding pro-formas never share a number.
#include "core/data/transaction.h"
#include "core/ledger/ledger_fixture.h"
#include "core/ledger/payments.h"

#include <QProcess>
#include <thread>

namespace {
// Runs the command-line program as a separate process on the fixture's home, with today fixed to
// 2026-12-14.
class InvoicingStressTest : public LedgerTest {
protected:
    // Puts --home and --today before args and waits up to 60 seconds, returning -1 on timeout and
    // otherwise the exit code. When error is given, it receives stderr.
    int runCli(const QStringList& args, QString* error = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(SOLVARENTA_CLI), QStringList{QStringLiteral("--home"), home(), QStringLiteral("--today"), QStringLiteral("2026-12-14")} + args);
        if (!p.waitForFinished(60'000))
            return -1;
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
};
}

TEST_F(InvoicingStressTest, TwoProgramsCorrectingOneInvoiceMakeOneCorrection)
{
    const qint64 s = addStudent(QStringLiteral("4471"));
    NewPayment pay;
    pay.studentId = s;
    // The payment covers one 1000 charge, and that payment's invoice is what both processes
    // correct.
    pay.charges = {addCharge(s, QStringLiteral("Czesne"), Money::fromWhole(1000), QDate(2026, 10, 1))};
    pay.date = QDate(2026, 12, 1);
    const qint64 idw = TWplaty(db(), QStringLiteral("x")).add(pay).idw;
    for (int round = 0; round < 5; ++round) {
        // Each round deletes corrections first, so both processes race to add the first one.
        db().exec(QStringLiteral("delete from faktury where status='K'"));
        std::vector<int> codes(2);
        std::vector<QString> errors(2);
        std::vector<std::thread> threads;
        // Each thread writes only its own slot in codes and errors, indexed by w.
        for (int w = 0; w < 2; ++w)
            threads.emplace_back([&, w] {
                codes[w] = runCli({QStringLiteral("correction"), QStringLiteral("add"), QString::number(idw), QStringLiteral("--reason"),
                                   QStringLiteral("Zwrot")},
                                  &errors[w]);
            });
        for (std::thread& t : threads)
            t.join();
        // Exactly one correction row and exactly one successful process are expected; the other
        // process must report that the invoice already has a correction.
        EXPECT_EQ(count(QStringLiteral("select count(*) from faktury where status='K'")), 1) << round;
        EXPECT_EQ((codes[0] == 0) + (codes[1] == 0), 1) << round << errors[0].toStdString() << errors[1].toStdString();
        for (int w = 0; w < 2; ++w) {
            if (codes[w] != 0) {
                EXPECT_TRUE(errors[w].contains(QStringLiteral("ma już korektę"))) << errors[w].toStdString();
            }
        }
    }
}

TEST_F(InvoicingStressTest, FourProgramsAddingProFormasNeverRepeatANumber)
{
    // 4 workers × 100 pro-formas = 400 documents expected in total.
    constexpr int workers = 4, perWorker = 100;
    std::vector<qint64> students;
    for (int w = 0; w < workers; ++w)
        students.push_back(addStudent(QStringLiteral("%1").arg(1000 + w)));
    std::vector<QStringList> failures(workers);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < perWorker; ++i) {
                QString error;
                if (runCli({QStringLiteral("proforma"), QStringLiteral("add"), QStringLiteral("--student"), QString::number(students[w]),
                            QStringLiteral("--line"), QStringLiteral("Czesne|1|100")},
                           &error)
                    != 0)
                    failures[w] << error;
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (const QStringList& f : failures)
        EXPECT_TRUE(f.isEmpty()) << f.join(QLatin1Char('\n')).toStdString();
    // 400 rows with 400 distinct numbers running from 1 to 400 means no number was repeated or
    // skipped, and each pro-forma has one line.
    EXPECT_EQ(count(QStringLiteral("select count(*) from FakturaPro")), workers * perWorker);
    EXPECT_EQ(count(QStringLiteral("select count(distinct numer) from FakturaPro")), workers * perWorker);
    EXPECT_EQ(count(QStringLiteral("select min(numer) from FakturaPro")), 1);
    EXPECT_EQ(count(QStringLiteral("select max(numer) from FakturaPro")), workers * perWorker);
    EXPECT_EQ(count(QStringLiteral("select count(*) from FakturaProPoz")), workers * perWorker);
}
