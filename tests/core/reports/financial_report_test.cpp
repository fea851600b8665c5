/*
 * Checks FinancialReport's build, its month and day split, and its printed lines against one
 * November 2026 fixture. The fixture has two branches and plans, two students, two compensation
 * tranches, seven payments and a correction of the first invoice. A Filter sets the period,
 * currency, method, tranche, branch and document kind. A Result carries rows with their numer and
 * the sums keyed by currency code, 1045 for złoty and 1031 for euro. numbers() lists the row
 * numbers so that each case can be compared as one list.
 */
#include "core/reports/financial_report.h"
#include "reports_fixture.h"

using namespace FinancialReport;

namespace {
// November 2026 in two branches and two currencies: payments on the first and
// the last day, compensations of two tranches, a partial correction.
class FinancialReportTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        warszawa = addBranch(QStringLiteral("Warszawa"));
        krakow = addBranch(QStringLiteral("Kraków"));
        const qint64 planW = addPlan(QStringLiteral("2025/2026 Zarządzanie"), warszawa);
        const qint64 planK = addPlan(QStringLiteral("2025/2026 Finanse"), krakow);
        anna = addStudent(QStringLiteral("Anna"), QStringLiteral("Żak"), QStringLiteral("A1"), planW);
        piotr = addStudent(QStringLiteral("Piotr"), QStringLiteral("Łoś"), QStringLiteral("K1"), planK);
        ministry = addTranche(QStringLiteral("Stypendium MEiN 2026"));
        trvm = addTranche(QStringLiteral("TRVM-M jesień"));

        // The fifth argument is the number that numbers() reports. With no currency given, the
        // payment counts as złoty (1045).
        invoice = addPayment(anna, zl("1000.00"), QDate(2026, 11, 1), QStringLiteral("Przelew"), 1);
        addPayment(piotr, zl("250.50"), QDate(2026, 11, 30), QStringLiteral("Gotówka"), 2, SqlValue()); // no currency: złoty
        addPayment(anna, zl("300.00"), QDate(2026, 11, 15), QStringLiteral("Przelew"), 3, 1031);
        addPayment(piotr, zl("400.00"), QDate(2026, 11, 10), QStringLiteral("Kompensata"), 4, 1045, ministry);
        addPayment(anna, zl("500.00"), QDate(2026, 11, 12), QStringLiteral("Kompensata"), 5, 50, trvm); // below 100: złoty
        // The December and October payments fall outside November and count only in the month
        // split.
        addPayment(anna, zl("77.00"), QDate(2026, 12, 1), QStringLiteral("Przelew"), 6);
        addPayment(anna, zl("33.00"), QDate(2026, 10, 31), QStringLiteral("Przelew"), 7);
        // A correction of the first invoice refunding 120 of its 1000, made in
        // the afternoon of the period's last day; its total is stored negative.
        addDocument(invoice, QStringLiteral("K"), 1, QDateTime(QDate(2026, 11, 30), QTime(15, 45)), QStringLiteral("Czesne"),
                    zl("-120.00"));
    }

    // Both ends are inclusive: the payment on the 30th belongs to the period.
    Filter november() const
    {
        Filter f;
        f.from = QDate(2026, 11, 1);
        f.to = QDate(2026, 11, 30);
        return f;
    }
    static QList<int> numbers(const Result& r)
    {
        QList<int> n;
        for (const Row& row : r.rows)
            n << row.numer;
        return n;
    }

    qint64 warszawa = 0, krakow = 0, anna = 0, piotr = 0, ministry = 0, trvm = 0, invoice = 0;
};
}

TEST_F(FinancialReportTest, InvoicesOfThePeriodAreSummedPerCurrency)
{
    // Payments 6 and 7 fall outside November. The złoty sum is 1000 + 250.50 + 400 + 500 =
    // 2150.50; the 300 with currency 1031 is summed apart.
    const Result all = build(db(), november());
    EXPECT_EQ(numbers(all), (QList<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(all.sums.size(), 2u);
    EXPECT_EQ(all.sums.at(1045), zl("2150.50")); // 1000 + 250.50 + 400 + 500, never the 300 euro
    EXPECT_EQ(all.sums.at(1031), zl("300.00"));

    Filter zloty = november();
    zloty.currency = 1045;
    const Result pln = build(db(), zloty);
    EXPECT_EQ(numbers(pln), (QList<int>{1, 2, 4, 5}));
    EXPECT_EQ(pln.count(), 4);
    // The closing line uses a decimal comma and the zł suffix.
    EXPECT_EQ(closingLines(pln).last(), QStringLiteral("Suma: 2150,50 zł"));
}

TEST_F(FinancialReportTest, FiltersNarrowTheRows)
{
    struct Case {
        const char* what;
        QString method;
        TrancheChoice tranche;
        qint64 branch;
        QList<int> expected;
    };
    // TrancheChoice holds a mode, a tranche id used only by One, and a caption. Ministry keeps
    // payment 4, paid from the MEiN tranche. Trvm keeps payment 5, and Kraków keeps Piotr's
    // payments 2 and 4.
    const Case cases[] = {
        {"cash", QStringLiteral("Gotówka"), {}, 0, {2}},
        {"compensation, any tranche", QStringLiteral("Kompensata"), {}, 0, {4, 5}},
        {"ministry tranches", QStringLiteral("Kompensata"), {TrancheChoice::Mode::Ministry, 0, QStringLiteral("Tylko MENiS/MEiN")}, 0, {4}},
        {"the other tranches", QStringLiteral("Kompensata"), {TrancheChoice::Mode::Trvm, 0, QStringLiteral("Tylko TRVM-M")}, 0, {5}},
        {"one tranche", QStringLiteral("Kompensata"), {TrancheChoice::Mode::One, trvm, QStringLiteral("TRVM-M jesień")}, 0, {5}},
        {"branch", QString(), {}, krakow, {2, 4}},
    };
    for (const Case& c : cases) {
        Filter f = november();
        f.method = c.method;
        f.tranche = c.tranche;
        f.branch = c.branch;
        EXPECT_EQ(numbers(build(db(), f)), c.expected) << c.what;
    }
}

TEST_F(FinancialReportTest, APartialCorrectionSubtractsItsRefundOnly)
{
    Filter f = november();
    f.kind = Kind::Korekta;
    // The correction is dated 30 November at 15:45 and is still inside a period that ends on the
    // 30th, so the end date covers the whole day.
    const Result r = build(db(), f); // dated by the document, late on the last day
    ASSERT_EQ(r.count(), 1);
    // The row prints the refund as 120 but counts −120, so the sum falls by the refund only.
    EXPECT_EQ(r.rows[0].printed, zl("120.00"));
    EXPECT_EQ(r.rows[0].counted, zl("-120.00"));
    EXPECT_EQ(r.sums.at(1045), zl("-120.00"));
    const QStringList text = lines(f, r);
    ASSERT_EQ(text.size(), 1);
    EXPECT_TRUE(text[0].contains(QStringLiteral("Zwrot nadpłaty czesnego"))) << text[0].toStdString();
    EXPECT_TRUE(text[0].endsWith(QStringLiteral("120,00 zł"))) << text[0].toStdString();
}

TEST_F(FinancialReportTest, LinesAndHeaderKeepTheirColumns)
{
    Filter f = november();
    f.currency = 1045;
    const QStringList body = lines(f, build(db(), f));
    ASSERT_EQ(body.size(), 4);
    // Fixed columns: the name padded to 25, the title to 64, the number to 11, then the amount.
    EXPECT_EQ(body[0], QStringLiteral("Anna Żak").leftJustified(25) + QStringLiteral("Czesne").leftJustified(64)
                           + QStringLiteral("1").leftJustified(11) + QStringLiteral("1000,00 zł"));
    f.printDates = true;
    // With dates the number column narrows to 8 ("1" plus seven spaces), followed by the date as
    // dd.MM.yyyy.
    EXPECT_TRUE(lines(f, build(db(), f))[0].contains(QStringLiteral("1       01.11.2026 1000,00 zł")));
    const QStringList head = headerLines(f);
    EXPECT_EQ(head[0], QStringLiteral("Sposób zapłaty: Dowolny   Rodzaj dokumentu: Faktura"));
    EXPECT_EQ(head[1], QStringLiteral("Za okres od: 01 listopada 2026 do 30 listopada 2026"));
    f.shortForm = true;
    // The short form prints no body lines and has its own heading.
    EXPECT_TRUE(lines(f, build(db(), f)).isEmpty());
    EXPECT_EQ(heading(f), QStringLiteral("Skrócony raport finansowy - studia podyplomowe"));
}

TEST_F(FinancialReportTest, SplitsByMonthAndByDay)
{
    Filter f;
    f.from = QDate(2026, 10, 31);
    f.to = QDate(2027, 1, 10);
    f.currency = 1045;
    // Months are cut whole from 31 October to 10 January, giving four parts. January has no
    // payment but still forms a part and prints 0,00 zł.
    const QList<Part> months = buildSplit(db(), f, Split::Month);
    ASSERT_EQ(months.size(), 4); // October to January, each whole, January empty
    EXPECT_EQ(months[0].result.sums.at(1045), zl("33.00"));
    EXPECT_EQ(months[1].result.sums.at(1045), zl("2150.50"));
    EXPECT_EQ(months[2].result.sums.at(1045), zl("77.00"));
    EXPECT_TRUE(months[3].result.rows.isEmpty());
    EXPECT_EQ(monthListLines(months), (QStringList{QStringLiteral("Październik - 33,00 zł"), QStringLiteral("Listopad - 2150,50 zł"),
                                                   QStringLiteral("Grudzień - 77,00 zł"), QStringLiteral("Styczeń - 0,00 zł")}));

    // Days without a document are no part at all.
    f = november();
    QList<QDate> days;
    for (const Part& p : buildSplit(db(), f, Split::Day))
        days << p.first;
    // Only the days with a counted document form parts: the 1st, 10th, 12th, 15th and 30th.
    EXPECT_EQ(days, (QList<QDate>{QDate(2026, 11, 1), QDate(2026, 11, 10), QDate(2026, 11, 12), QDate(2026, 11, 15), QDate(2026, 11, 30)}));
}

TEST_F(FinancialReportTest, AnEmptyPeriodGivesHeaderAndZero)
{
    Filter f;
    f.from = f.to = QDate(2025, 1, 1);
    const Result r = build(db(), f);
    EXPECT_EQ(r.count(), 0);
    // With no rows the closing lines still show a count of 0, a blank line, a single-space line
    // and a zero sum.
    EXPECT_EQ(closingLines(r), (QStringList{QStringLiteral("Ilość wpłat: 0"), QString(), QStringLiteral(" "), QStringLiteral("Suma: 0,00 zł")}));
}
