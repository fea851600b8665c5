/*
 * Tests the demand register and the debtor lists built on it. `DemandRegister` adds, changes and
 * removes one student's demands, checks amounts and keeps a hold flag with an optional end day.
 * `DebtorLists::debtors` reads the students table through one of three filters at a given moment,
 * leaving out inactive students and those under a hold that is still running.
 * `DebtorLists::archive` lists arrears whose end date is still ahead. All list calls take the
 * current time as a parameter, so the results do not depend on the clock.
 */
#include "collection_fixture.h"
#include "core/collection/debtor_lists.h"
#include "core/collection/demand_register.h"

namespace {
class DemandRegisterTest : public CollectionTest {
protected:
    // Reduces rows to surnames so a list can be compared in order with a literal list.
    QStringList names(const QList<DebtorLists::Row>& rows)
    {
        QStringList n;
        for (const DebtorLists::Row& r : rows)
            n << r.nazwisko;
        return n;
    }
    // Builds a student with only surname, balance and status set; status 1 marks an inactive
    // student below.
    qint64 debtor(const char* nazwisko, const char* saldo, int status = 0)
    {
        NewStudent s;
        s.nazwisko = QString::fromUtf8(nazwisko);
        s.saldo = QString::fromLatin1(saldo);
        s.status = status;
        return addStudent(s);
    }
};
}

TEST_F(DemandRegisterTest, DemandsAreAddedChangedAndDeletedForTheirStudent)
{
    const qint64 s = addStudent(), other = addStudent();
    const QDateTime when(QDate(2026, 12, 1), QTime(9, 15));
    qint64 id = 0;
    // The last argument receives the new demand's id, which the change and remove calls use.
    ASSERT_EQ(DemandRegister::add(db(), s, when, *Money::parse(QStringLiteral("1250.50")), &id), QString());
    QList<DemandRegister::Demand> rows = DemandRegister::list(db(), s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].data, when);
    // "1250.50" and "1250.5" parse to equal amounts, so the stored amount keeps no trailing zero.
    EXPECT_EQ(rows[0].naKwote, *Money::parse(QStringLiteral("1250.5")));

    EXPECT_EQ(DemandRegister::change(db(), s, id, when.addDays(2), Money::fromWhole(900)), QString());
    EXPECT_EQ(DemandRegister::list(db(), s)[0].naKwote, Money::fromWhole(900));
    // Another student's demand is not reached through this one.
    EXPECT_EQ(DemandRegister::change(db(), other, id, when, Money::fromWhole(1)), QStringLiteral("Student nie ma wezwania o numerze %1.").arg(id));
    EXPECT_EQ(DemandRegister::remove(db(), other, id), QStringLiteral("Student nie ma wezwania o numerze %1.").arg(id));
    // A default `Money` and a negative amount are both refused as zero or less, by add and by
    // change alike.
    for (const Money& bad : {Money(), Money::fromWhole(-5)}) {
        EXPECT_EQ(DemandRegister::add(db(), s, when, bad), QStringLiteral("Kwota wezwania musi być większa od zera."));
        EXPECT_EQ(DemandRegister::change(db(), s, id, when, bad), QStringLiteral("Kwota wezwania musi być większa od zera."));
    }
    EXPECT_EQ(DemandRegister::add(db(), 999999, when, Money::fromWhole(1)), QStringLiteral("Nie ma studenta o numerze 999999."));
    // This removal succeeding shows that the refused removal by `other` deleted nothing.
    EXPECT_EQ(DemandRegister::remove(db(), s, id), QString());
    EXPECT_TRUE(DemandRegister::list(db(), s).isEmpty());

    const struct {
        const char* text;
        const char* problem;
    } amounts[] = {
        {"500", ""},
        {"500,50", ""},
        {"abc", "Nieprawidłowa kwota: „abc”."},
        {"-5", "Kwota wezwania musi być większa od zera."},
        {"0", "Kwota wezwania musi być większa od zera."},
        {"500,505", "Kwota może mieć najwyżej dwa miejsca po przecinku: „500,505”."},
    };
    // `parseAmount` takes a decimal comma and at most two places; a problem text is set exactly
    // when no value is returned.
    for (const auto& a : amounts) {
        QString problem;
        const std::optional<Money> m = DemandRegister::parseAmount(QString::fromUtf8(a.text), &problem);
        EXPECT_EQ(problem, QString::fromUtf8(a.problem)) << a.text;
        EXPECT_EQ(m.has_value(), problem.isEmpty()) << a.text;
    }
}

// The debtor lists: by the balance limit (inclusive), non-negative balances,
// debtors with a scholarship of a tranche; inactive students never; a hold
// until a future day keeps a student off, one that has passed does not, and
// a hold without a day keeps the student off for good.
TEST_F(DemandRegisterTest, DebtorListsHonourLimitsTranchesAndHolds)
{
    // With a limit of 500, -500 is in, because the limit is inclusive, and -499.99 is out.
    debtor("Adamska", "-500");
    debtor("Bąk", "-499.99");
    debtor("Cichy", "-800");
    debtor("Ćwik", "0");
    debtor("Dudek", "120");
    // Inactive, so it is never listed despite the largest debt.
    debtor("Nieaktywny", "-900", 1);
    const qint64 heldFuture = debtor("Żuraw", "-700");
    const qint64 heldPast = debtor("Łoś", "-600");
    const qint64 heldForever = debtor("Ostrowska", "-650");
    // Three holds: one ends after the fixed day, one ended before it, and the third has no end day
    // and so holds for good.
    EXPECT_EQ(DemandRegister::setHold(db(), heldFuture, true, fixedToday().addDays(3)), QString());
    EXPECT_EQ(DemandRegister::setHold(db(), heldPast, true, fixedToday().addDays(-3)), QString());
    EXPECT_EQ(DemandRegister::setHold(db(), heldForever, true), QString());
    const QDateTime now = QDateTime(fixedToday(), QTime(10, 30));

    // Surnames come in Polish alphabetical order; Łoś is listed because his hold has ended, while
    // the inactive student and the two live holds are left out.
    EXPECT_EQ(names(DebtorLists::debtors(db(), DebtorLists::Filter::MaxBalance, Money::fromWhole(500), {}, now)),
              (QStringList{QStringLiteral("Adamska"), QStringLiteral("Cichy"), QStringLiteral("Łoś")}));
    EXPECT_EQ(names(DebtorLists::debtors(db(), DebtorLists::Filter::NonNegative, {}, {}, now)),
              (QStringList{QStringLiteral("Ćwik"), QStringLiteral("Dudek")}));
    // Once the day has come the held student is listed again.
    EXPECT_EQ(names(DebtorLists::debtors(db(), DebtorLists::Filter::MaxBalance, Money::fromWhole(690), {}, now.addDays(3))),
              (QStringList{QStringLiteral("Cichy"), QStringLiteral("Żuraw")}));
    const std::optional<DemandRegister::Hold> hold = DemandRegister::hold(db(), heldFuture);
    ASSERT_TRUE(hold);
    EXPECT_TRUE(hold->on);
    EXPECT_EQ(hold->until.date(), fixedToday().addDays(3));
    EXPECT_EQ(DemandRegister::setHold(db(), heldFuture, false), QString());
    // Turning the hold off keeps its end day stored.
    EXPECT_EQ(DemandRegister::hold(db(), heldFuture)->until.date(), fixedToday().addDays(3));

    const qint64 bak = db().scalar(QStringLiteral("select ID from studenci where Nazwisko='Bąk'")).toLongLong();
    db().exec(QStringLiteral("insert into stypendia (idstudenta, stypendium) values (:s, 'Stypendium socjalne 2026/27 (transza 50%)')"),
              {{QStringLiteral("s"), bak}});
    db().exec(QStringLiteral("insert into stypendia (idstudenta, stypendium) values (:s, 'Stypendium socjalne 2026/27')"),
              {{QStringLiteral("s"), heldFuture}});
    // The tranche filter matches text within the scholarship name; at the same moment it lists
    // Żuraw despite his running hold.
    EXPECT_EQ(names(DebtorLists::debtors(db(), DebtorLists::Filter::Tranche, {}, QStringLiteral("(transza 50%)"), now)),
              QStringList{QStringLiteral("Bąk")});
    EXPECT_EQ(names(DebtorLists::debtors(db(), DebtorLists::Filter::Tranche, {}, QStringLiteral("2026/27"), now)),
              (QStringList{QStringLiteral("Bąk"), QStringLiteral("Żuraw")}));
    // "%" in a name is a letter, not a wildcard.
    EXPECT_TRUE(DebtorLists::debtors(db(), DebtorLists::Filter::Tranche, {}, QStringLiteral("socjalne%50"), now).isEmpty());
}

// Two clerks' lists at once on two connections: each run reads its own
// rows, nothing is shared between them.
TEST_F(DemandRegisterTest, TwoUsersGetTheirOwnLists)
{
    debtor("Adamska", "-500");
    debtor("Dudek", "120");
    // A second connection to the same database, used as a second clerk.
    std::unique_ptr<Database> second = openAnother();
    const QDateTime now = QDateTime(fixedToday(), QTime(10, 30));
    const QList<DebtorLists::Row> mine = DebtorLists::debtors(db(), DebtorLists::Filter::MaxBalance, Money::fromWhole(100), {}, now);
    const QList<DebtorLists::Row> theirs = DebtorLists::debtors(*second, DebtorLists::Filter::NonNegative, {}, {}, now);
    EXPECT_EQ(names(mine), QStringList{QStringLiteral("Adamska")});
    EXPECT_EQ(names(theirs), QStringList{QStringLiteral("Dudek")});
    // Repeating the first query after the second connection's query gives the same rows, so one
    // list does not disturb the other.
    EXPECT_EQ(names(DebtorLists::debtors(db(), DebtorLists::Filter::MaxBalance, Money::fromWhole(100), {}, now)), names(mine));
}

TEST_F(DemandRegisterTest, ArchiveListsArrearsStillInForce)
{
    const qint64 kept = debtor("Adamska", "-500.25"), ended = debtor("Bąk", "-100");
    debtor("Cichy", "-800");
    // Both students get arrears; only the end date of `kept` lies after the fixed day, and Cichy
    // has none set.
    db().exec(QStringLiteral("update studenci set Zaleglosci=1, DoKiedyZaleglosci= :d where ID= :s"),
              {{QStringLiteral("d"), QDate(2027, 1, 5)}, {QStringLiteral("s"), kept}});
    db().exec(QStringLiteral("update studenci set Zaleglosci=1, DoKiedyZaleglosci= :d where ID= :s"),
              {{QStringLiteral("d"), QDate(2026, 12, 1)}, {QStringLiteral("s"), ended}});
    const QList<DebtorLists::ArchiveRow> rows = DebtorLists::archive(db(), QDateTime(fixedToday(), QTime(10, 30)));
    ASSERT_EQ(rows.size(), 1);
    // The line gives surname, first name, album number, the signed amount with a decimal comma and
    // the end date with the month in words.
    EXPECT_EQ(DebtorLists::archiveLine(rows[0]), QStringLiteral("Adamska Zofia 4471   -500,25 zł   05 stycznia 2027"));
    EXPECT_EQ(DebtorLists::archiveSumLine(rows), QStringLiteral("Suma: -500,25 zł"));
}
