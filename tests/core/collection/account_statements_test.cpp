/*
 * Checks the database queries behind account statements on the CollectionTest fixture: charges for
 * the lists of debts, upcoming charges and transfer slips, the student's header data, and payments
 * with days late, interest and invoice number. Each test first inserts a student and its ledger
 * rows through the fixture, then reads them back through AccountStatements. In the payments test
 * each settled charge is inserted after the payment that settled it, since the charge carries that
 * payment's key.
 */
#include "collection_fixture.h"
#include "core/collection/account_statements.h"
#include "core/ledger/rate_periods.h"

namespace {
class AccountStatementsTest : public CollectionTest {};

// Keeps only the titles, in the order the query returns them, so a whole list compares as plain
// strings.
QStringList titles(const QList<StatementCharge>& charges)
{
    QStringList t;
    for (const StatementCharge& c : charges)
        t << c.zaCo;
    return t;
}
}

// A charge due today is a debt, one due tomorrow is not but is coming within
// the period; settled charges are never listed; slips leave out what a
// scholarship covers.
TEST_F(AccountStatementsTest, ChargesOfEachStatement)
{
    const qint64 s = addStudent();
    const QDate today = fixedToday();
    addCharge(s, QStringLiteral("Czesne dziś"), QStringLiteral("500"), today);
    addCharge(s, QStringLiteral("Czesne jutro"), QStringLiteral("500"), today.addDays(1));
    addCharge(s, QStringLiteral("Czesne zapłacone"), QStringLiteral("500"), today.addDays(-3), 0, 0, true);
    addCharge(s, QStringLiteral("Stypendium pokrywa"), QStringLiteral("300"), today.addDays(5), 0, 7);
    // Absent from every list below, as its due date lies outside each period used.
    addCharge(s, QStringLiteral("Czesne za pół roku"), QStringLiteral("500"), QDate(2027, 6, 1));
    // Belongs to a second student, so no query for s returns it.
    addCharge(addStudent(), QStringLiteral("Inny student"), QStringLiteral("500"), today);

    EXPECT_EQ(titles(AccountStatements::debts(db(), s, today)), QStringList{QStringLiteral("Czesne dziś")});
    const DayPeriod period = upcomingChargesPeriod(today);
    EXPECT_EQ(titles(AccountStatements::upcoming(db(), s, period)),
              (QStringList{QStringLiteral("Czesne dziś"), QStringLiteral("Czesne jutro"), QStringLiteral("Stypendium pokrywa")}));
    EXPECT_EQ(titles(AccountStatements::slips(db(), s, transferSlipsPeriod(today))),
              (QStringList{QStringLiteral("Czesne dziś"), QStringLiteral("Czesne jutro")}));
    // No unsettled charge of s falls due on the two days of this period, so nothing is listed.
    EXPECT_TRUE(AccountStatements::upcoming(db(), s, {today.addDays(2), today.addDays(3)}).isEmpty());

    const std::optional<StatementStudent> student = AccountStatements::student(db(), s);
    ASSERT_TRUE(student);
    // The balance is the fixture's default -1250.5, read back exactly.
    EXPECT_EQ(student->saldo, *Money::parse(QStringLiteral("-1250.5")));
    EXPECT_EQ(student->address, QStringLiteral("ul. Polna 1, Kraków"));
    // An unknown student id gives an empty optional.
    EXPECT_FALSE(AccountStatements::student(db(), 999999));
}

// Each payment against the charge it settled: days late and interest by the
// student's kind of interest and the stored rate periods, the invoice number.
TEST_F(AccountStatementsTest, PaymentsWithDaysLateInterestAndInvoice)
{
    NewStudent statutory;
    // Interest kind 1 is the statutory one, priced by the stored rate periods.
    statutory.jakieodsetki = 1;
    const qint64 s = addStudent(statutory);
    RatePeriodRow period{0, QDate(2025, 1, 1), QDate(2025, 12, 31), 10.75};
    // An empty message means the period was stored.
    ASSERT_EQ(RatePeriods::store(db(), period, QStringLiteral("test")), QString());

    // Paid ten days after its charge's due date, with invoice 17; 1000 at 10.75 % a year over 365
    // days gives the 0.2945 a day used below.
    const qint64 late = addPayment(s, QStringLiteral("Czesne marzec"), QStringLiteral("1000"), QDate(2025, 3, 20), 0, 17);
    addCharge(s, QStringLiteral("Czesne marzec"), QStringLiteral("1000"), QDate(2025, 3, 10), late, 0, true);
    const qint64 onTime = addPayment(s, QStringLiteral("Czesne kwiecień"), QStringLiteral("1000"), QDate(2025, 4, 10));
    addCharge(s, QStringLiteral("Czesne kwiecień"), QStringLiteral("1000"), QDate(2025, 4, 10), onTime, 0, true);
    // Payment and charge share tranche 3; though paid twenty days after the due date, the row
    // comes out with no days late and no interest.
    const qint64 grant = addPayment(s, QStringLiteral("Stypendium"), QStringLiteral("1000"), QDate(2025, 5, 30), 3);
    addCharge(s, QStringLiteral("Czesne maj"), QStringLiteral("1000"), QDate(2025, 5, 10), grant, 3, true);
    // An overpayment with no charge against it: its row has no due date and no interest.
    addPayment(s, QStringLiteral("Nadpłata"), QStringLiteral("50"), QDate(2025, 6, 1));

    // The third argument is the interest kind; the four rows match the four payments in the order
    // they were added and dated.
    const QList<StatementPayment> rows = AccountStatements::payments(db(), s, 1);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].lateDays, 10);
    EXPECT_EQ(rows[0].interest, *Money::parse(QStringLiteral("2.945"))); // 10 x 0.2945
    EXPECT_EQ(rows[0].interestText, QStringLiteral("2,945 zł"));
    EXPECT_EQ(rows[0].invoiceNumber, QStringLiteral("17"));
    EXPECT_EQ(rows[1].lateDays, 0);
    EXPECT_EQ(rows[1].interestText, QStringLiteral("0 zł"));
    EXPECT_EQ(rows[1].invoiceNumber, QString());
    EXPECT_EQ(rows[2].lateDays, 0);
    EXPECT_EQ(rows[2].interestText, QStringLiteral("0 zł"));
    EXPECT_FALSE(rows[3].due.isValid());
    EXPECT_EQ(rows[3].interestText, QStringLiteral("0 zł"));

    // The same payments for contractual interest: 0.2 % a day.
    EXPECT_EQ(AccountStatements::payments(db(), s, 0)[0].interestText, QStringLiteral("20 zł"));
}
