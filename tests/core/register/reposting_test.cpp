// Moving an archive record's payment to the current record.
#include "core/register/reposting.h"
#include "core/ledger/ledger_fixture.h"

namespace {
// Gives each test two students with the same album number 4471: archive holds the old payment and
// current receives it. The Refusals test shows that the shared album number is what links them.
class RepostingTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        archive = addStudent(QStringLiteral("4471"));
        current = addStudent(QStringLiteral("4471"));
    }
    // Builds the archive state that reposting works on: a payment on the archive student, an
    // invoice pointing at it, and a charge marked as paid by it.
    qint64 archivePayment(const Money& amount, int lcid = 1045)
    {
        Query w(db(), db().dialect().returningKey(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, lcid) "
                                     "values (:s, 'Czesne stare', '2025-10-01 00:00:00', :k, 'Przelew', '2025-10-01 00:00:00', :l)"), QStringLiteral("IDW")));
        w.bind({{QStringLiteral("s"), archive}, {QStringLiteral("k"), amount}, {QStringLiteral("l"), lcid}}).exec();
        const qint64 idw = w.insertedKey();
        db().exec(QStringLiteral("insert into faktury (IDWplaty, Numer, status, data) values (:w, 9, null, '2025-10-01 00:00:00')"),
                  {{QStringLiteral("w"), idw}});
        const qint64 old = addCharge(archive, QStringLiteral("Czesne stare"), amount, QDate(2025, 10, 1));
        db().exec(QStringLiteral("update obciazenia set Zaplacone=1, IDW= :w where IDObciazenia= :o"), {{QStringLiteral("w"), idw}, {QStringLiteral("o"), old}});
        return idw;
    }
    // Returns the refusal text, or an empty string when the repost went through, in which case the
    // payment has really moved.
    QString refusal(qint64 idw)
    {
        try {
            repostPayment(db(), QStringLiteral("kasjer"), current, idw);
        } catch (const RepostRefused& e) {
            return e.message();
        }
        return QString();
    }
    qint64 archive = 0, current = 0;
};
}

TEST(RepostingWalk, SettlesInDueOrderAndSplitsTheLast)
{
    QString titles;
    // Charges are settled in the order given. 500.50 pays A's 300 fully (flag true) and leaves
    // 200.50 for B's 400 (flag false). Nothing reaches C, so C gets no entry and no title.
    const QList<TRecordAnalize> entries =
        analysePayment(Money::fromGrosze(50050), {{1, Money::fromWhole(300), QStringLiteral("A")}, {2, Money::fromWhole(400), QStringLiteral("B")},
                                                  {3, Money::fromWhole(10), QStringLiteral("C")}},
                       &titles);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].flag);
    EXPECT_EQ(entries[0].ammount, Money::fromWhole(300));
    EXPECT_FALSE(entries[1].flag);
    EXPECT_EQ(entries[1].ammount, Money::fromGrosze(20050));
    EXPECT_EQ(titles, QStringLiteral("A;B"));
}

TEST_F(RepostingTest, MovesThePaymentItsDocumentAndSplitsACharge)
{
    // 500.50 covers the 300 charge and 200.50 of the 400 one.
    const qint64 idw = archivePayment(Money::fromGrosze(50050));
    const qint64 first = addCharge(current, QStringLiteral("Rata 1"), Money::fromWhole(300), QDate(2026, 10, 1));
    const qint64 second = addCharge(current, QStringLiteral("Rata 2"), Money::fromWhole(400), QDate(2026, 11, 1));
    // This earlier charge in another lcid is left out of the split: the payment text lists only
    // the two 1045 charges.
    addCharge(current, QStringLiteral("Czesne EUR"), Money::fromWhole(5), QDate(2026, 9, 1), 1031);
    // The current student sees exactly one payment, the archive student's.
    ASSERT_EQ(archivePayments(db(), current).size(), 1);

    const Reposted r = repostPayment(db(), QStringLiteral("kasjer"), current, idw);
    EXPECT_EQ(r.paymentFor, QStringLiteral("Rata 1;Rata 2"));
    // The old payment row is deleted, and its invoice follows the new payment.
    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty where IDW=") + QString::number(idw)), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select IDWplaty from faktury")).toLongLong(), r.newIdw);
    Query q(db(), QStringLiteral("select IDObciazenia, Kwota, Zaplacone, IDW from obciazenia where IDStudenta= :s and lcid=1045 order by IDObciazenia"));
    q.bind(QStringLiteral("s"), current).exec();
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4").arg(q.toInt64(QStringLiteral("IDObciazenia")) == first ? QStringLiteral("first")
                                                  : q.toInt64(QStringLiteral("IDObciazenia")) == second ? QStringLiteral("second")
                                                                                                        : QStringLiteral("rest"))
                    .arg(q.money(QStringLiteral("Kwota")).toDecimalString(2))
                    .arg(q.flag(QStringLiteral("Zaplacone")))
                    .arg(q.toInt64(QStringLiteral("IDW")) == r.newIdw);
    // The 400 charge is split: 200.50 is paid by the new payment, and the remaining 199.50 becomes
    // a new unpaid row.
    EXPECT_EQ(rows, QStringList({QStringLiteral("first 300.00 1 1"), QStringLiteral("second 200.50 1 1"), QStringLiteral("rest 199.50 0 0")}));
    // The archive's old charge is released: it is unpaid and linked to no payment.
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where IDStudenta=") + QString::number(archive) + QStringLiteral(" and Zaplacone=0 and IDW=0")), 1);
    // Two history entries record the reposting.
    EXPECT_EQ(count(QStringLiteral("select count(*) from historiasolvarenta where co like '%Przeksięgowanie wpłaty%'")), 2);
    // Twice: the payment is no longer in the archive.
    EXPECT_EQ(refusal(idw), QStringLiteral("Wpłata nie jest już w archiwum studenta (przeksięgowana albo usunięta)."));
}

TEST_F(RepostingTest, Refusals)
{
    const qint64 idw = archivePayment(Money::fromWhole(100));
    // The current student has no charges yet, so the first refusal is about charges.
    EXPECT_EQ(refusal(idw), QStringLiteral("Student nie ma przypisanych niezapłaconych obciążen !"));
    // Without album numbers, neither student has an archive.
    db().exec(QStringLiteral("update studenci set NumerAlbumu='' where ID in (:a, :b)"), {{QStringLiteral("a"), archive}, {QStringLiteral("b"), current}});
    EXPECT_EQ(refusal(idw), QStringLiteral("Student nie posiada kont w archiwum!"));
    // Album numbers '1' and '' no longer match, and listing the archive then throws instead of
    // returning an empty list.
    db().exec(QStringLiteral("update studenci set NumerAlbumu='1' where ID= :a"), {{QStringLiteral("a"), current}});
    EXPECT_THROW(archivePayments(db(), current), RepostRefused);
    // No refusal removed the payment.
    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty")), 1);
}
