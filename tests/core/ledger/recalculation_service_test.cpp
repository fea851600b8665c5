/*
 * Tests the ledger's balance and interest recalculation against a test database. The fixture's
 * helpers write students, charges, payments and documents straight into the tables, a
 * recalculation runs, and `stored` reads Saldo and odsetki back as four-decimal strings. Every
 * test uses one `NoHolidays` calendar, so due dates never move, except where `holidayCalendar()`
 * is passed to read the program folder's holiday files. Writes are made to fail with `failWrites`
 * and restored with `healWrites` to check what is logged, what is kept and when a walk stops. The
 * later tests go through `registerLedger` hooks on a second connection to show that the hooks, the
 * batch walk and the service agree.
 */
#include "core/data/data_module.h"
#include "core/data/student_hooks.h"
#include "core/demo/demo_data.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/ledger_registration.h"
#include "core/ledger/no_interest_periods.h"
#include "core/ledger/rate_periods.h"
#include "core/ledger/recalculation_service.h"
#include "core/shell/batch_walk.h"
#include "support/test_database.h"

#include <QRegularExpression>

namespace {
// Calendar in which no day is a holiday, so a charge falls due on its own date and interest days
// are plain calendar days.
class NoHolidays : public WorkingDays {
public:
    bool isHoliday(const QDate&) override { return false; }
};

class RecalculationServiceTest : public DatabaseTest {
protected:
    // Inserts one student with a zero Saldo and odsetki and returns the highest ID as the new one.
    // A null `od` still lets interest accrue, as the rate tests show, while `false` turns it off.
    // `ileu` is an amount taken off the computed interest.
    qint64 student(int status = 0, const SqlValue& od = {}, const SqlValue& ileu = {})
    {
        db().exec(QStringLiteral("insert into studenci (Nazwisko, status, od, ileu, Saldo, odsetki) values ('Nowak', :s, :od, :u, 0, 0)"),
                  {{QStringLiteral("s"), status}, {QStringLiteral("od"), od}, {QStringLiteral("u"), ileu}});
        return db().scalar(QStringLiteral("select max(ID) from studenci")).toLongLong();
    }
    // The amount must be text that `Money::parse` accepts, because the optional is dereferenced
    // unchecked. A null title stores SQL null, and tranche 0 is the default.
    void charge(qint64 s, const char* title, const char* amount, const QDate& due, int tranche = 0)
    {
        db().exec(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, idtranszy) values (:s, :k, :z, :d, :t)"),
                  {{QStringLiteral("s"), s}, {QStringLiteral("k"), *Money::parse(QString::fromLatin1(amount))},
                   {QStringLiteral("z"), title ? SqlValue(QString::fromUtf8(title)) : SqlValue()},
                   {QStringLiteral("d"), due}, {QStringLiteral("t"), tranche}});
    }
    // Writes the same day into both Data and DataZaplaty and returns the new payment's IDW, taken
    // as the highest one.
    qint64 payment(qint64 s, const char* title, const char* amount, const QDate& day, int tranche = 0)
    {
        db().exec(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, DataZaplaty, Kwota, idtranszy) values (:s, :z, :d, :d, :k, :t)"),
                  {{QStringLiteral("s"), s}, {QStringLiteral("k"), *Money::parse(QString::fromLatin1(amount))},
                   {QStringLiteral("z"), QString::fromUtf8(title)}, {QStringLiteral("d"), day}, {QStringLiteral("t"), tranche}});
        return db().scalar(QStringLiteral("select max(IDW) from wplaty")).toLongLong();
    }
    // Ties a faktury row to a payment. In these tests "N" is an ordinary document, and "NK" takes
    // the payment out of the interest already paid.
    void document(qint64 w, const SqlValue& status)
    {
        db().exec(QStringLiteral("insert into faktury (IDWplaty, status) values (:w, :s)"),
                  {{QStringLiteral("w"), w}, {QStringLiteral("s"), status}});
    }
    // Returns std::string rather than QString so that gtest prints readable values on failure. A
    // missing student fails the EXPECT and reads an invalid row.
    std::pair<std::string, std::string> stored(qint64 s)
    {
        Query q(db(), QStringLiteral("select Saldo, odsetki from studenci where ID= :id"));
        q.bind(QStringLiteral("id"), s).exec();
        EXPECT_TRUE(q.next());
        return {q.money(QStringLiteral("Saldo")).toDecimalString().toStdString(),
                q.money(QStringLiteral("odsetki")).toDecimalString().toStdString()};
    }
    NoHolidays calendar;
};
}

TEST_F(RecalculationServiceTest, SelectsRowsByTitleTrancheAndDocument)
{
    // Only the first charge less the first payment makes up the balance, 1000 - 400 = 600. Left
    // out are the charge titled as interest, the one whose title ends in "*", both rows of tranche
    // 4 and the charge due after the recalculation day.
    const qint64 s = student();
    charge(s, "Czesne - rata 1/4", "1000", QDate(2026, 12, 1));
    charge(s, "Odsetki od raty", "300", QDate(2026, 12, 1));
    charge(s, "Legitymacja *", "17", QDate(2026, 12, 1));
    charge(s, "Czesne z transzy", "900", QDate(2026, 12, 1), 4);
    charge(s, "Czesne - jutro", "100", QDate(2026, 12, 15));
    payment(s, "Czesne - rata 1/4", "400", QDate(2026, 12, 1));
    payment(s, "Stypendium", "250", QDate(2026, 12, 1), 4);
    document(payment(s, "Odsetki", "1.25", QDate(2026, 12, 10)), QStringLiteral("N"));
    const qint64 corrected = payment(s, "Odsetki", "5", QDate(2026, 12, 10));
    document(corrected, QStringLiteral("N"));
    document(corrected, QStringLiteral("NK"));
    payment(s, "odsetki za zwłokę", "2", QDate(2027, 1, 10)); // interest payments count whatever their date

    BalanceRecalculation service(db(), QStringLiteral("test"), calendar);
    const auto r = service.recalculate(s);
    ASSERT_TRUE(r);
    // -600 owed, but no rate periods are stored: no interest; 1.25 + 2 interest paid, the NK one not
    EXPECT_EQ(stored(s), std::make_pair(std::string("-600.0000"), std::string("-3.2500")));
    // The stored balance moment is 14 December 2026, 10:30, so the charge due on the 15th is not
    // yet due.
    EXPECT_EQ(scalarMoment(QStringLiteral("select DataSalda from studenci where ID= :id"), {{QStringLiteral("id"), s}}),
              QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
}

TEST_F(RecalculationServiceTest, UsesRatePeriodsNoInterestAndStudentSettings)
{
    RatePeriodRow rate{0, QDate(2026, 1, 1), QDate(2026, 12, 31), 10.0};
    RatePeriods::store(db(), rate, QStringLiteral("test"));
    const qint64 s = student(0, true, *Money::parse(u"0.10"));
    charge(s, "Czesne", "1000", QDate(2026, 12, 1));
    // The debt runs from 1 to 14 December, which is 14 days. The no-interest period from the 5th
    // to the 8th removes 4 of them, leaving the 10 days counted below.
    NoInterestPeriods::add(db(), s, QDate(2026, 12, 5), QDate(2026, 12, 8), QStringLiteral("test"));
    const qint64 off = student(0, false);
    charge(off, "Czesne", "1000", QDate(2026, 12, 1));
    payment(off, "Odsetki", "50", QDate(2026, 12, 2));

    BalanceRecalculation service(db(), QStringLiteral("test"), calendar);
    // The unknown ID 999999 is skipped rather than counted, so the result counts only the two
    // students that were recalculated.
    EXPECT_EQ(service.recalculateStudents({s, off, 999999}), 2);
    // 10 interest days of 0.2740 = 2.7400, less 0.10 written off
    EXPECT_EQ(stored(s), std::make_pair(std::string("-1000.0000"), std::string("2.6400")));
    EXPECT_EQ(stored(off), std::make_pair(std::string("-1000.0000"), std::string("-50.0000")));
}

TEST_F(RecalculationServiceTest, ActiveWalkSkipsOtherStatusesAndReportsProgress)
{
    std::vector<qint64> active;
    // Every third student (401 of 1203) gets status 2 and must be skipped, leaving 802 active
    // students in ID order.
    for (int i = 0; i < 1203; ++i) {
        const qint64 s = student(i % 3 == 0 ? 2 : 0);
        charge(s, "Czesne", "10", QDate(2026, 12, 1));
        if (i % 3 != 0)
            active.push_back(s);
    }
    // 802 active rows at 300 per page make pages of 300, 300 and 202.
    BalanceRecalculation service(db(), QStringLiteral("test"), calendar, 300); // three pages
    std::vector<qint64> seen;
    int lastDone = -1, lastTotal = -1;
    const int n = service.recalculateActive([&](qint64 id, const Recalculated& r) {
        seen.push_back(id);
        EXPECT_EQ(r.saldo.toDecimalString(), QStringLiteral("-10.0000"));
    }, [&](int done, int total) { lastDone = done; lastTotal = total; });
    EXPECT_EQ(n, int(active.size()));
    EXPECT_EQ(seen, active);
    EXPECT_EQ(lastDone, 802);
    EXPECT_EQ(lastTotal, 802);
    // Exactly the 802 walked students end up with a nonzero balance, so inactive rows were never
    // written.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from studenci where Saldo<>0")).toInt(), 802);
}

TEST_F(RecalculationServiceTest, FailedWriteIsLoggedAndKeepsOldFigures)
{
    const qint64 s = student();
    const qint64 other = student();
    charge(s, "Czesne", "1000", QDate(2026, 12, 1));
    charge(other, "Czesne", "20", QDate(2026, 12, 1));
    // Only the update of this one student's Saldo is refused, with the message "zablokowane".
    failWrites(QStringLiteral("studenci"), QStringLiteral("update of Saldo"), QStringLiteral("new.ID=%1").arg(s), QStringLiteral("zablokowane"));
    BalanceRecalculation service(db(), QStringLiteral("kasjer"), calendar);
    // The failed student is not counted, and the other is still written.
    EXPECT_EQ(service.recalculateStudents({s, other}), 1);
    // The refused update leaves the old zero figures in place.
    EXPECT_EQ(stored(s), std::make_pair(std::string("0.0000"), std::string("0.0000")));
    EXPECT_EQ(stored(other).first, "-20.0000");
    Query log(db(), QStringLiteral("select eWho, eMessage from errorLog"));
    log.exec();
    ASSERT_TRUE(log.next());
    // The error log entry carries the service's user name and the database's own message.
    EXPECT_EQ(log.text(QStringLiteral("eWho")), QStringLiteral("kasjer"));
    EXPECT_TRUE(log.text(QStringLiteral("eMessage")).contains(QStringLiteral("zablokowane")));
}

// A full disk (or a lost server) would fail every student alike: the walk
// stops at it and names the cause once, instead of a failure per student.
TEST_F(RecalculationServiceTest, WalkStopsAtAFullDisk)
{
    for (int i = 0; i < 5; ++i)
        charge(student(), "Czesne", "100", QDate(2026, 12, 1));
    // The condition 1=1 refuses every student's update with the disk-full message.
    failWrites(QStringLiteral("studenci"), QStringLiteral("update of Saldo"), QStringLiteral("1=1"), QStringLiteral("database or disk is full"));
    BalanceRecalculation service(db(), QStringLiteral("kasjer"), calendar, 2);
    // With a page of 2 the walk still stores nobody and returns 0. It ends at the first failure
    // instead of trying all five.
    EXPECT_EQ(service.recalculateActive(), 0);
    EXPECT_EQ(service.stopCause(), QStringLiteral("Brak miejsca na dysku bazy danych."));
    // A stop of this kind is neither listed per student nor written to errorLog. It appears only
    // as the translated stop cause.
    EXPECT_TRUE(service.failedStudents().empty());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from errorLog")).toInt(), 0);

    healWrites();
    // The same service object runs again once writes work, and a successful walk clears the stop
    // cause left by the last one.
    EXPECT_EQ(service.recalculateActive(), 5);
    EXPECT_TRUE(service.stopCause().isEmpty());
}

TEST_F(RecalculationServiceTest, ReadsTheHolidayFilesOfTheProgramFolder)
{
    // Starts from a year whose Sundays are holidays and also marks Monday 14 December.
    HolidayYear y = HolidayYear::withSundays(2026);
    y.setMarked(QDate(2026, 12, 14), true);
    ASSERT_EQ(saveHolidayYear(y), QString());
    const qint64 s = student();
    charge(s, "Czesne", "1000", QDate(2026, 12, 13)); // Sunday, then the marked Monday
    BalanceRecalculation service(db(), QStringLiteral("test"), holidayCalendar());
    // The due date moves past Sunday the 13th and the marked Monday to the 15th, so nothing is
    // owed yet.
    EXPECT_EQ(service.recalculate(s)->saldo.toDecimalString(), QStringLiteral("0.0000"));
    y.setMarked(QDate(2026, 12, 14), false);
    ASSERT_EQ(saveHolidayYear(y), QString());
    // The same service sees the saved change without being rebuilt, so the holiday files are read
    // again on each recalculation.
    EXPECT_EQ(service.recalculate(s)->saldo.toDecimalString(), QStringLiteral("-1000.0000"));
}

TEST_F(RecalculationServiceTest, RatePeriodChecks)
{
    EXPECT_EQ(RatePeriods::parsePercent(QStringLiteral("11,25")), 11.25);
    EXPECT_EQ(RatePeriods::parsePercent(QStringLiteral(" 7 ")), 7.0);
    EXPECT_EQ(RatePeriods::parsePercent(QStringLiteral("11.5")), 11.5);
    // The refused inputs are empty text, letters, a trailing letter, two commas, a negative value
    // and five decimals. Four decimals, as in "9,1234", are still accepted.
    for (const char* bad : {"", "abc", "11,2x", "1,2,3", "-3", "12,34567"})
        EXPECT_FALSE(RatePeriods::parsePercent(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(RatePeriods::percentText(11.25), QStringLiteral("11,25"));
    EXPECT_EQ(RatePeriods::percentText(7), QStringLiteral("7,00"));
    // The stored rate is the percent times 10000, so 9.1234 becomes 91234.
    EXPECT_EQ(rateFromPercent(RatePeriods::parsePercent(QStringLiteral("9,1234")).value()), 91234);

    const QString who = QStringLiteral("test");
    RatePeriodRow first{0, QDate(2026, 1, 1), QDate(2026, 6, 30), 10.0};
    // `store` fills `idp` of the row it was given, which the later change and remove use.
    EXPECT_EQ(RatePeriods::store(db(), first, who), QString());
    EXPECT_NE(first.idp, 0);
    RatePeriodRow backwards{0, QDate(2026, 8, 1), QDate(2026, 7, 1), 10.0};
    EXPECT_EQ(RatePeriods::store(db(), backwards, who), QStringLiteral("Data „Do:” nie może być wcześniejsza niż data „Od:”."));
    // Sharing just 30 June with the first period is enough to be refused.
    RatePeriodRow overlapping{0, QDate(2026, 6, 30), QDate(2026, 12, 31), 9.5};
    EXPECT_EQ(RatePeriods::store(db(), overlapping, who),
              QStringLiteral("Okres nakłada się na okres od 01.01.2026 do 30.06.2026 (10,00%)."));
    const QList<RatePeriodRow> rows = RatePeriods::list(db());
    ASSERT_EQ(rows.size(), 1);
    // Changing a period may keep its own days.
    RatePeriodRow longer{rows[0].idp, QDate(2026, 1, 1), QDate(2026, 7, 31), 9.25};
    // With the period's own `idp`, its old days do not count as an overlap, so extending it to
    // July succeeds.
    EXPECT_EQ(RatePeriods::store(db(), longer, who), QString());
    EXPECT_EQ(RatePeriods::list(db())[0].procent, 9.25);
    EXPECT_EQ(RatePeriods::remove(db(), rows[0].idp, who), QString());
    EXPECT_TRUE(RatePeriods::list(db()).isEmpty());
}

TEST_F(RecalculationServiceTest, NoInterestPeriodsOfOneStudentStayHisOwn)
{
    const QString who = QStringLiteral("test");
    const qint64 s = student();
    const qint64 other = student();
    // Refusals come in a set order. Reversed dates are reported before anything else, and an
    // unknown student number is reported with the number.
    EXPECT_EQ(NoInterestPeriods::add(db(), s, QDate(2026, 3, 1), QDate(2026, 2, 1), who),
              QStringLiteral("Data „Do:” nie może być wcześniejsza niż data „Od:”."));
    EXPECT_EQ(NoInterestPeriods::add(db(), other + 100, QDate(2026, 3, 1), QDate(2026, 3, 31), who),
              QStringLiteral("Nie ma studenta o numerze %1.").arg(other + 100));
    qint64 ido = 0;
    // The optional last argument receives the new period's key.
    EXPECT_EQ(NoInterestPeriods::add(db(), s, QDate(2026, 3, 1), QDate(2026, 3, 31), who, &ido), QString());
    ASSERT_EQ(NoInterestPeriods::forStudent(db(), s).at(0).ido, ido);
    // Another student's key changes and deletes nothing.
    const QString notHis = QStringLiteral("Student %1 nie ma okresu bez odsetek o numerze %2.").arg(other).arg(ido);
    EXPECT_EQ(NoInterestPeriods::change(db(), other, ido, QDate(2026, 4, 1), QDate(2026, 4, 30), who), notHis);
    EXPECT_EQ(NoInterestPeriods::remove(db(), other, ido, who), notHis);
    // The refused change left the period on its old dates.
    EXPECT_EQ(NoInterestPeriods::forStudent(db(), s).at(0).od, QDate(2026, 3, 1));
    EXPECT_EQ(NoInterestPeriods::change(db(), s, ido, QDate(2026, 4, 1), QDate(2026, 4, 30), who), QString());
    EXPECT_EQ(NoInterestPeriods::forStudent(db(), s).at(0).to, QDate(2026, 4, 30));
    EXPECT_EQ(NoInterestPeriods::remove(db(), s, ido, who), QString());
    EXPECT_TRUE(NoInterestPeriods::forStudent(db(), s).isEmpty());
}

TEST_F(RecalculationServiceTest, PlanPeriodIsAllOrNothingAndRecalculatesEachStudent)
{
    const QString who = QStringLiteral("test");
    db().exec(QStringLiteral("insert into plany (IDPlanu, NazwaPlanu) values (7, 'A'), (8, 'B'), (9, 'C')"));
    db().exec(QStringLiteral("insert into procenty (od, do, procent) values ('2026-01-01', '2026-12-31', 10)"));
    QList<qint64> students;
    for (int i = 0; i < 4; ++i) {
        // The fourth student has status 2 yet belongs to plan 7, so the plan has four students.
        const qint64 s = student(i == 3 ? 2 : 0); // a graduate of the plan gets the period too
        db().exec(QStringLiteral("update studenci set Plan=7 where ID= :id"), {{QStringLiteral("id"), s}});
        charge(s, "Czesne", "1000.00", QDate(2026, 11, 2));
        students << s;
    }
    const qint64 outside = student();
    charge(outside, "Czesne", "1000.00", QDate(2026, 11, 2));
    BalanceRecalculation recalc(db(), who, calendar);
    // The first recalculation sets every student's interest under the 10% period. The outside
    // student's figure is the reference that must not change later.
    recalc.recalculateStudents(students + QList<qint64>{outside});
    const std::string owed = stored(outside).second;
    ASSERT_NE(owed, "0");

    // A student the insert fails on takes the whole plan back with him.
    failWrites(QStringLiteral("nieodsetki"), QStringLiteral("insert"), QStringLiteral("new.id = %1").arg(students[2]),
               QStringLiteral("awaria zapisu"));
    NoInterestPeriods::PlanResult result;
    EXPECT_FALSE(NoInterestPeriods::addToPlan(db(), 7, QDate(2026, 11, 1), QDate(2026, 12, 31), who, &recalc, &result).isEmpty());
    // No rows remain and the first student's interest is unchanged, so the earlier inserts were
    // undone and no one was recalculated.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from nieodsetki")).toInt(), 0);
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(stored(students[0]).second, owed);
    healWrites();

    std::vector<std::pair<int, int>> steps;
    EXPECT_EQ(NoInterestPeriods::addToPlan(db(), 7, QDate(2026, 11, 1), QDate(2026, 12, 31), who, &recalc, &result,
                                           [&](int done, int total) { steps.emplace_back(done, total); }),
              QString());
    // All four students get the period and are recalculated. The period covers 1 November to 31
    // December, so the debt from 2 November earns no interest.
    EXPECT_EQ(result.added, 4);
    EXPECT_EQ(result.recalculated, 4);
    EXPECT_TRUE(result.notRecalculated.isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from nieodsetki")).toInt(), 4);
    for (qint64 s : students)
        EXPECT_EQ(stored(s), std::make_pair(std::string("-1000.0000"), std::string("0.0000"))) << s;
    EXPECT_EQ(stored(outside).second, owed);
    ASSERT_FALSE(steps.empty());
    // For the plan's four students, progress runs from 1 to a total of 8.
    EXPECT_EQ(steps.front(), std::make_pair(1, 8));
    EXPECT_EQ(steps.back(), std::make_pair(8, 8));

    // Refusals name what is wrong and write nothing.
    EXPECT_EQ(NoInterestPeriods::addToPlan(db(), 9, QDate(2026, 11, 1), QDate(2026, 12, 31), who, &recalc),
              QStringLiteral("W wybranym planie nie ma studentów."));
    EXPECT_EQ(NoInterestPeriods::addToPlan(db(), 99, QDate(2026, 11, 1), QDate(2026, 12, 31), who, &recalc),
              QStringLiteral("Nie ma planu o numerze 99."));
    EXPECT_EQ(NoInterestPeriods::addToPlan(db(), 7, QDate(2026, 12, 1), QDate(2026, 11, 1), who, &recalc),
              QStringLiteral("Data „Do:” nie może być wcześniejsza niż data „Od:”."));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from nieodsetki")).toInt(), 4);
}

TEST_F(RecalculationServiceTest, HooksRecalculateOnlyWhileAutomatic)
{
    registerLedger();
    // Registering is idempotent: a second call leaves one batch step, which has a `wholeGroup`
    // function.
    registerLedger(); // a second call must not add the batch step twice
    ASSERT_EQ(batchSteps().size(), 1u);
    ASSERT_TRUE(batchSteps().front().wholeGroup);
    const qint64 s = student();
    charge(s, "Czesne", "300", QDate(2026, 12, 1));
    // The module's data object works on its own connection, separate from the one the fixture
    // reads through.
    TdaneDB data(openAnother());
    setAutomaticRecalculation(false);
    recalculateStudent(data, s);
    // While automatic recalculation is off, both the hook and the batch step return without
    // writing, and the balance stays at its inserted zero.
    EXPECT_TRUE(batchSteps().front().wholeGroup(data, {s}).empty());
    EXPECT_EQ(stored(s).first, "0.0000");
    setAutomaticRecalculation(true);
    recalculateStudent(data, s);
    EXPECT_EQ(stored(s).first, "-300.0000");
}

// The card keeps one recalculation for the module's whole run: a rate
// period changed meanwhile, in this process or by another workstation, is
// used by the next recalculation.
TEST_F(RecalculationServiceTest, EditedRatePeriodReachesTheNextRecalculation)
{
    registerLedger();
    setAutomaticRecalculation(true);
    RatePeriodRow rate{0, QDate(2026, 1, 1), QDate(2026, 12, 31), 10.0};
    ASSERT_EQ(RatePeriods::store(db(), rate, QStringLiteral("test")), QString());
    const qint64 s = student();
    charge(s, "Czesne", "1000", QDate(2026, 12, 1));
    TdaneDB data(openAnother());
    // Recalculates through the module's hook, then reads the figures through the fixture's
    // connection.
    auto interest = [&] {
        recalculateStudent(data, s);
        return stored(s).second;
    };
    // 14 days of debt from Tuesday 1 December: 14 x 0.2740 at 10 %, 14 x 0.5479 at 20 %
    const std::string atTen = "3.8400", atTwenty = "7.6700";
    EXPECT_EQ(interest(), atTen);
    // A second run with nothing changed gives the same figure.
    EXPECT_EQ(interest(), atTen);
    // This client's rate dialog, on the module's own connection.
    rate.procent = 20.0;
    ASSERT_EQ(RatePeriods::store(data.adoc(), rate, QStringLiteral("test")), QString());
    EXPECT_EQ(interest(), atTwenty);
    // Another workstation, writing straight into the table.
    db().exec(QStringLiteral("update procenty set procent=10"));
    EXPECT_EQ(interest(), atTen);
    db().exec(QStringLiteral("delete from procenty"));
    // With no rate periods left, no interest accrues at all.
    EXPECT_EQ(interest(), "0.0000");
}

// The unattended walk, "recalc --all" and the card's one-student
// recalculation store the same figures on a sample register; a student
// whose figures cannot be written is logged alone and the rest are stored.
TEST_F(RecalculationServiceTest, BatchWalkAllActiveAndOneByOneStoreTheSameFigures)
{
    registerLedger();
    setAutomaticRecalculation(true);
    DemoOptions options;
    options.students = 300;
    options.years = 6;
    options.seed = 7;
    // A fixed seed gives the same sample register on every run.
    fillDemoData(db(), options);
    // What the sample lacks: interest payments (more in a group than one
    // look-up for "NK" documents takes), some cancelled by an "NK" document,
    // and no-interest periods.
    Query active(db(), QStringLiteral("select ID from studenci where status=0 order by ID limit 150"));
    active.exec();
    for (int n = 1; active.next(); ++n) {
        const qint64 s = active.value(0).toLongLong();
        // Every seventh of the first 150 active students pays 0.01 instead of 12.34. Every third
        // payment is cancelled by an NK document, and every fourth student gets a no-interest
        // period that starts 3n days after 1 January 2023.
        const qint64 w = payment(s, "Odsetki karne", n % 7 ? "12.34" : "0.01", QDate(2026, 1, 1).addDays(n));
        if (n % 3 == 0)
            document(w, QStringLiteral("NK"));
        if (n % 4 == 0)
            NoInterestPeriods::add(db(), s, QDate(2023, 1, 1).addDays(n * 3), QDate(2024, 6, 1).addDays(n), QStringLiteral("test"));
    }
    const QString snapshotSql = QStringLiteral("select ID, Saldo, odsetki from studenci order by ID");
    auto snapshot = [&] {
        QStringList rows;
        Query q(db(), snapshotSql);
        q.exec();
        auto figure = [&q](int column) { return q.value(column).isNull() ? QString() : q.money(column).toDecimalString(); };
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('|') + figure(1) + QLatin1Char('|') + figure(2);
        // After reading, both columns are nulled, so the next snapshot only equals this one if the
        // next run wrote every figure afresh.
        db().exec(QStringLiteral("update studenci set Saldo=null, odsetki=null"));
        return rows;
    };
    // The first call only clears the figures the sample wrote itself.
    snapshot();
    TdaneDB data(openAnother());
    // The unattended walk, in pages of 64, on the module's connection.
    const BatchWalk::Outcome walked = BatchWalk(data, batchSteps(), 64).run();
    const QStringList byWalk = snapshot();
    BalanceRecalculation service(db(), QStringLiteral("test"), holidayCalendar());
    // `recalculateActive` processes the same number of students as the walk.
    EXPECT_EQ(service.recalculateActive(), walked.processed);
    EXPECT_EQ(snapshot(), byWalk);
    // The card's path: each active student recalculated alone through the hook.
    for (const BatchWalk::Student& s : BatchWalk::students(data))
        if (s.status == 0)
            recalculateStudent(data, s.id);
    EXPECT_EQ(snapshot(), byWalk);
    EXPECT_GT(walked.processed, 100);
    EXPECT_EQ(walked.failed, 0);
    // More than 20 rows end in a positive odsetki, so interest was really owed in the sample.
    EXPECT_GT(byWalk.filter(QRegularExpression(QStringLiteral("\\|[1-9][0-9.]*$"))).size(), 20); // interest owed
    // Rows ending in two empty fields were never written, which is how the inactive students show.
    EXPECT_GT(byWalk.filter(QRegularExpression(QStringLiteral("\\|\\|$"))).size(), 10);           // inactive, untouched

    // The sixth student of the walk's list is blocked for writes and made active so that the walk
    // reaches it.
    const qint64 blocked = BatchWalk::students(data).at(5).id;
    failWrites(QStringLiteral("studenci"), QStringLiteral("update of Saldo"), QStringLiteral("new.ID=%1").arg(blocked), QStringLiteral("zablokowane"));
    db().exec(QStringLiteral("update studenci set status=0 where ID= :id"), {{QStringLiteral("id"), blocked}});
    const BatchWalk::Outcome again = BatchWalk(data, batchSteps(), 64).run();
    EXPECT_EQ(again.failed, 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from errorLog")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from errorLog where eMessage like :m"),
                          {{QStringLiteral("m"), QStringLiteral("%ID=%1: %zablokowane%").arg(blocked)}}).toInt(), 1);
    // Only the blocked student is left with a null Saldo, since the snapshot nulled everyone and
    // the walk rewrote all the others.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from studenci where status=0 and Saldo is null")).toInt(), 1);
}
