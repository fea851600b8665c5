/*
 * Checks the ledger, summary and consistency reports against one fixture. It has two branches, one
 * of them in Austria, and four plans, two of whose names hold the LIKE wildcards % and _. Five
 * students differ in status, balance and charges. Their charges include one settled by a payment,
 * one paid by a tranche, one in currency 1031, one due in 2027 and one with no student. Each test
 * traces its expected sums from these rows, mostly in złoty (1045).
 */
#include "core/reports/consistency_checks.h"
#include "core/reports/ledger_reports.h"
#include "core/reports/summary_reports.h"
#include "reports_fixture.h"

using namespace LedgerReports;

namespace {
class LedgerReportsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        warszawa = addBranch(QStringLiteral("Warszawa"));
        wieden = addBranch(QStringLiteral("Wiedeń"), QStringLiteral("Austria"));
        planA = addPlan(QStringLiteral("2023/2024 Zarządzanie"), warszawa);
        planB = addPlan(QStringLiteral("2023/2024 Finanse"), warszawa);
        // "50%_Audyt" read as a LIKE pattern would match "50ab Audyt" (50, then ab for %, a space
        // for _, then Audyt), so these two plans show whether plan names are matched literally.
        planC = addPlan(QStringLiteral("50%_Audyt"), wieden);
        planD = addPlan(QStringLiteral("50ab Audyt"), warszawa);
        // The last two arguments are the student's balance, −150 here and 10 for Bartek, giving
        // the summary saldo of −140. Bartek's trailing true is what Settled::Only picks later.
        ala = addStudent(QStringLiteral("Ala"), QStringLiteral("Nowak"), QStringLiteral("N1"), planA, 0, zl("-150.00"));
        bartek = addStudent(QStringLiteral("Bartek"), QStringLiteral("Adamski"), QStringLiteral("A2"), planB, 0, zl("10.00"), true);
        celina = addStudent(QStringLiteral("Celina"), QStringLiteral("Zięba"), QStringLiteral("Z3"), planA); // no charges
        dawid = addStudent(QStringLiteral("Dawid"), QStringLiteral("Kos"), QStringLiteral("K4"), planC, 1);   // not active
        ewa = addStudent(QStringLiteral("Ewa"), QStringLiteral("Lis"), QStringLiteral("L5"), planD);

        const qint64 paid = addPayment(ala, zl("100.00"), QDate(2026, 2, 3), QStringLiteral("Przelew"), 1);
        // This charge is settled by the payment above, so it drops out of every unpaid total.
        addCharge(ala, QStringLiteral("Czesne - rata z 1 2026"), zl("100.00"), QDate(2026, 1, 10), paid);
        addCharge(ala, QStringLiteral("Czesne - rata z 2 2026"), zl("100.00"), QDate(2026, 2, 10));
        addCharge(ala, QStringLiteral("Opłata za legitymację"), zl("22.00"), QDate(2026, 2, 10));
        addCharge(ala, QStringLiteral("Czesne - rata z 1 2027"), zl("100.00"), QDate(2027, 1, 10));
        addCharge(bartek, QStringLiteral("Czesne - rata z 12 2026"), zl("200.00"), QDate(2026, 12, 31));
        addCharge(bartek, QStringLiteral("Czesne stypendium"), zl("300.00"), QDate(2026, 12, 31), 0, 9); // a tranche pays it
        addCharge(bartek, QStringLiteral("Czesne - rata z 11 2025"), zl("80.00"), QDate(2025, 11, 10), 0, 0, 1031);
        addCharge(dawid, QStringLiteral("Czesne"), zl("999.00"), QDate(2026, 1, 1));
        addCharge(ewa, QStringLiteral("Czesne"), zl("5.00"), QDate(2026, 3, 1));
        // A charge with a null student must not stop Celina from being listed as a student without
        // charges.
        addCharge(SqlValue(), QStringLiteral("Sierota"), zl("1.00"), QDate(2026, 3, 1)); // a charge of nobody
    }
    qint64 warszawa = 0, wieden = 0, planA = 0, planB = 0, planC = 0, planD = 0;
    qint64 ala = 0, bartek = 0, celina = 0, dawid = 0, ewa = 0;
};
}

TEST_F(LedgerReportsTest, StudentsWithoutChargesSurviveACharglessCharge)
{
    const QList<StudentRow> rows = studentsWithout(db(), Without::Charges, 0);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, celina);
    // Celina is in plan A, so filtering by plan B leaves nobody.
    EXPECT_TRUE(studentsWithout(db(), Without::Charges, planB).isEmpty());
    // Nobody has a contract number; the list goes by surname.
    const QList<StudentRow> noContract = studentsWithout(db(), Without::ContractNumber, 0);
    QStringList surnames;
    for (const StudentRow& r : noContract)
        surnames << r.nazwisko;
    // Sorted by surname. Kos is missing because Dawid's status is 1.
    EXPECT_EQ(surnames, (QStringList{QStringLiteral("Adamski"), QStringLiteral("Lis"), QStringLiteral("Nowak"), QStringLiteral("Zięba")}));
    // Once Ala has signed, Celina is the only student in plan A without a signed contract.
    db().exec(QStringLiteral("update studenci set UmowaPodpisana=1 where ID=:i"), {{QStringLiteral("i"), ala}});
    EXPECT_EQ(studentsWithout(db(), Without::SignedContract, planA).size(), 1);
}

TEST_F(LedgerReportsTest, DueByADateSumsTheChosenPlansPerCurrency)
{
    struct Case {
        const char* what;
        qint64 plan;
        bool wholeGroup;
        Money zloty;
    };
    // Unpaid złoty charges due by 31 December 2026: Ala 100 + 22, Bartek 200 + 300 and Ewa 5 give
    // 627. Ala's paid January charge, her 2027 charge, Dawid's charge and Bartek's 80 in 1031 are
    // left out. Plan A alone gives 122. Its 2023/2024 year group adds plan B's 500, giving 622.
    const Case cases[] = {
        {"every plan", 0, false, zl("627.00")}, // 100 + 22 + 200 + 300 + 5; not 2027, not the inactive student
        {"one plan", planA, false, zl("122.00")},
        {"the whole year group", planA, true, zl("622.00")},
        {"a name with wildcards", planD, true, zl("5.00")}, // "50ab Audyt" matches itself, and "50%_Audyt" has no active student
    };
    for (const Case& c : cases) {
        const DueByResult r = dueBy(db(), {QDate(2026, 12, 31), c.plan, c.wholeGroup});
        EXPECT_EQ(r.sums.at(1045), c.zloty) << c.what;
    }
    // The whole group of plan C covers plan C alone, so plan D is not matched through the
    // wildcards.
    const DueByResult wild = dueBy(db(), {QDate(2026, 12, 31), planC, true});
    EXPECT_EQ(wild.plans, (QList<qint64>{planC})) << "a % in the name is no wildcard";
    EXPECT_EQ(dueBy(db(), {QDate(2026, 12, 31), 0, false}).sums.at(1031), zl("80.00"));
    EXPECT_EQ(dueBy(db(), {QDate(2020, 1, 1), 0, false}).label(), QStringLiteral("0 zł"));
    EXPECT_EQ(wholeYearGroupCaption(QStringLiteral("2023/2024 Zarządzanie")), QStringLiteral("Cały rocznik 2023/2024"));
}

TEST_F(LedgerReportsTest, UnpaidChargesByDueDateLeaveTranchesOut)
{
    // Grouped by due date for 2026: Ala's 100 + 22 on 10 February, Ewa's 5 and Bartek's 200 give
    // 327 over four charges. The tranche-paid 300, the settled January charge and Dawid's 999 are
    // left out.
    const DueDayResult r = unpaidByDue(db(), 2026);
    QStringList got;
    for (const DueDayRow& row : r.rows)
        got << row.due.toString(Qt::ISODate) + QLatin1Char(' ') + QString::number(row.count) + QLatin1Char(' ') + row.sum.toDecimalString(2);
    EXPECT_EQ(got, (QStringList{QStringLiteral("2026-02-10 2 122.00"), QStringLiteral("2026-03-01 1 5.00"),
                                QStringLiteral("2026-12-31 1 200.00")}));
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.sums.at(1045), zl("327.00"));
}

TEST_F(LedgerReportsTest, AnalyticSumsPerStudent)
{
    // Tuition sums per surname and currency. Adamski's 500 includes the 300 paid by a tranche.
    // Nowak's 300 counts all three instalments, the paid one and the 2027 one included.
    const AnalyticResult tuition = analytic(db(), AnalyticKind::TuitionCharges, 0);
    QStringList got;
    for (const AnalyticRow& r : tuition.rows)
        got << r.nazwisko + QLatin1Char(' ') + QString::number(r.lcid) + QLatin1Char(' ') + r.sum.toDecimalString(2);
    EXPECT_EQ(got, (QStringList{QStringLiteral("Adamski 1031 80.00"), QStringLiteral("Adamski 1045 500.00"), QStringLiteral("Lis 1045 5.00"),
                                QStringLiteral("Nowak 1045 300.00")}));
    // In plan A only the card fee, 22, counts as another charge.
    const AnalyticResult other = analytic(db(), AnalyticKind::OtherCharges, planA);
    ASSERT_EQ(other.rows.size(), 1);
    EXPECT_EQ(other.rows[0].sum, zl("22.00"));
    EXPECT_EQ(analytic(db(), AnalyticKind::AllPayments, 0).sums.at(1045), zl("100.00"));
}

TEST_F(LedgerReportsTest, LibraryAndBalanceByMonth)
{
    // Four library receipts are inserted, and the one from 2025 falls outside the year. March sums
    // 10.50 + 4.50 = 15.00 and July 8.00. mid(4) skips the four header lines.
    for (const auto& [day, amount] : {std::pair{QDate(2026, 3, 2), "10.50"}, {QDate(2026, 3, 30), "4.50"}, {QDate(2026, 7, 1), "8.00"},
                                      {QDate(2025, 3, 1), "99.00"}})
        db().exec(QStringLiteral("insert into dokumentybiblioteka (data, kwota) values (:d, :k)"),
                  {{QStringLiteral("d"), day}, {QStringLiteral("k"), zl(amount)}});
    const QList<MonthSum> months = library(db(), 2026);
    ASSERT_EQ(months.size(), 2);
    EXPECT_EQ(libraryLines(months).mid(4), (QStringList{QStringLiteral("    3     15,00 zł"), QStringLiteral("    7     8,00 zł")}));

    // Months are inserted in the order 2 then 1, and the balance must return them by month. The
    // totals double 1.25 and 100.00, and sumak stays empty.
    for (int m : {2, 1})
        db().exec(QStringLiteral("insert into miesiace (miesiac, rok, zamkniety, sumag, sumap, sumak) values (:m, 2026, 1, :g, :p, :k)"),
                  {{QStringLiteral("m"), m}, {QStringLiteral("g"), zl("1.25")}, {QStringLiteral("p"), zl("100.00")}, {QStringLiteral("k"), Money()}});
    const BalanceResult b = balance(db(), 2026);
    ASSERT_EQ(b.rows.size(), 2);
    EXPECT_EQ(b.rows[0].miesiac, 1);
    EXPECT_EQ(b.totalG, zl("2.50"));
    EXPECT_EQ(b.totalP, zl("200.00"));
    EXPECT_EQ(balanceTitle(2026), QStringLiteral("Bilans za rok 2026    "));
}

TEST_F(LedgerReportsTest, SummaryLimitsOnlyTheWholeLifeColumns)
{
    SummaryReports::SummaryFilter f;
    // With the limit 10 February, Nowak's limited columns hold 100 + 100 + 22 = 222, of which 122
    // is unpaid. The year columns for 2026 give the same amounts because her 2027 charge lies
    // outside. Adamski shows only the 80 due in November 2025 under the limit, but 500 for the
    // year.
    f.dueLimit = QDate(2026, 2, 10);
    const SummaryReports::SummaryResult r = SummaryReports::summary(db(), f);
    // Domestic students only, by surname: Adamski, Lis, Nowak, Zięba (Kos studies abroad).
    ASSERT_EQ(r.rows.size(), 4);
    const SummaryReports::SummaryRow& nowak = r.rows[2];
    EXPECT_EQ(nowak.iin, QStringLiteral("Ala Nowak"));
    EXPECT_EQ(nowak.ob_l, zl("222.00"));   // due by 10 February
    EXPECT_EQ(nowak.ob_n_l, zl("122.00"));
    EXPECT_EQ(nowak.ob_br, zl("222.00"));  // the year 2026, whatever the limit
    EXPECT_EQ(nowak.ob_n_br, zl("122.00"));
    EXPECT_EQ(nowak.wp_l, zl("100.00"));
    EXPECT_EQ(nowak.wp_br, zl("100.00"));
    const SummaryReports::SummaryRow& adamski = r.rows[0];
    EXPECT_EQ(adamski.ob_l, zl("80.00"));
    EXPECT_EQ(adamski.ob_br, zl("500.00"));
    EXPECT_EQ(r.totals.at(1045).saldo, zl("-140.00"));
    EXPECT_EQ(SummaryReports::summaryFooter(r).first(), QStringLiteral("Podstumowanie: Saldo: -140,00 zł"));

    // The status is its key, not a place in a list; settled narrows further.
    f = {};
    // Dawid is the only student with status 1, and he studies abroad, so he is not listed.
    f.status = 1;
    EXPECT_TRUE(SummaryReports::summary(db(), f).rows.isEmpty());
    f.status = 0;
    // Among students of status 0, Settled::Only leaves only Bartek.
    f.settled = SummaryReports::SummaryFilter::Settled::Only;
    const auto settled = SummaryReports::summary(db(), f);
    ASSERT_EQ(settled.rows.size(), 1);
    EXPECT_EQ(settled.rows[0].ids, bartek);
}

TEST_F(LedgerReportsTest, BranchesAndPaymentsOfAPeriod)
{
    // Ewa pays 7 without a currency, counted as złoty, and 9 in 1031. Dawid pays 50 in the
    // Austrian branch.
    addPayment(ewa, zl("7.00"), QDate(2026, 2, 28), QStringLiteral("Gotówka"), 2, SqlValue());
    addPayment(ewa, zl("9.00"), QDate(2026, 2, 28), QStringLiteral("Gotówka"), 3, 1031);
    addPayment(dawid, zl("50.00"), QDate(2026, 2, 10), QStringLiteral("Gotówka"), 4); // abroad
    // Only Warszawa appears. Its total is Ala's 100 on 3 February plus Ewa's 7; the 9 in 1031 is
    // not added.
    const auto b = SummaryReports::branches(db(), QDate(2026, 2, 3), QDate(2026, 2, 28));
    ASSERT_EQ(b.rows.size(), 1);
    EXPECT_EQ(b.rows[0].miasto, QStringLiteral("Warszawa"));
    EXPECT_EQ(b.total, zl("107.00"));
    // In złoty for Warszawa there are two payments, Ewa's 7 and Ala's 100, newest first.
    const auto p = SummaryReports::payments(db(), QDate(2026, 2, 3), QDate(2026, 2, 28), 1045, warszawa);
    ASSERT_EQ(p.rows.size(), 2);
    EXPECT_EQ(p.rows[0].datazaplaty, QDate(2026, 2, 28)); // newest first
    EXPECT_EQ(SummaryReports::payments(db(), QDate(2026, 2, 3), QDate(2026, 2, 28), 1031, 0).total, zl("9.00"));
}

TEST_F(LedgerReportsTest, ConsistencyChecksFindGapsAndMismatches)
{
    struct Case {
        const char* title;
        QList<int> named;
    };
    // Instalments are coded as year × 12 + month − 1. Case is ignored, "z 11" must not also read
    // as "z 1", and a leading zero or month 13 names nothing. One title can name several
    // instalments.
    const Case cases[] = {
        {"CZESNE - RATA Z 1 2026 (korekta)", {2026 * 12}},
        {"Czesne - rata z 11 2026", {2026 * 12 + 10}}, // not January's "z 1 2026" inside it
        {"Czesne - rata z 1 20261", {20261 * 12}},
        {"Czesne - rata z 01 2026", {}},
        {"Czesne - rata z 13 2026", {}},
        {"Czesne - rata z 2 2026, Czesne - rata z 3 2026", {2026 * 12 + 1, 2026 * 12 + 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsistencyChecks::namedInstalments(QString::fromUtf8(c.title)), c.named) << c.title;

    QStringList alaGaps;
    for (const auto& g : ConsistencyChecks::gaps(db()))
        if (g.ids == ala)
            alaGaps << g.title;
    EXPECT_EQ(alaGaps.size(), 36 - 3); // January and February 2026 and January 2027 are charged
    EXPECT_FALSE(alaGaps.contains(QStringLiteral("Czesne - rata z 1 2027")));
    EXPECT_TRUE(alaGaps.contains(QStringLiteral("Czesne - rata z 3 2026")));

    // Ala's payment settled its 100; a payment of 60 settling nothing differs.
    EXPECT_TRUE(ConsistencyChecks::paymentMismatches(db()).isEmpty());
    // A payment of 60 that settles no charge is the one mismatch reported.
    const qint64 idw = addPayment(bartek, zl("60.00"), QDate(2026, 3, 1), QStringLiteral("Przelew"), 9);
    const auto found = ConsistencyChecks::paymentMismatches(db());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].idw, idw);
    EXPECT_EQ(found[0].nazwisko, QStringLiteral("Adamski"));
}
