/*
 * Checks recalculateLedger, roundInterest, chargeUse and paymentUse on small ledgers worked by
 * hand, then against referenceWalk, a plain model that steps one calendar day at a time. The run
 * helper builds a FixedCalendar from a set of holidays and calls recalculateLedger. It turns
 * saldo, odsetki and accrued into four-decimal strings, so each expectation reads as a number
 * traced by hand. A ledger holds charges with due dates, payments with their days, no-interest
 * ranges and interest payments, plus an optional accrueInterest and writtenOff. The random test
 * draws 400 such ledgers from a fixed seed and asserts that the fast and the slow results agree
 * unit for unit.
 */
#include "core/ledger/recalculation.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {
// Answers isHoliday from the set alone; the other days off come from WorkingDays itself, and in
// the cases below a Saturday counts as a working day while a Sunday does not.
class FixedCalendar : public WorkingDays {
public:
    std::set<QDate> holidays;
    bool isHoliday(const QDate& day) override { return holidays.count(day) > 0; }
};

// Dereferences the parse result without a check, so every text passed here must be one
// Money::parse accepts.
Money zl(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// One period from October 2021 on. Read the way referenceWalk reads it, as rate over 100 × 10000 ×
// 365 per day, it gives 1000 × 100000 / 365000000 ≈ 0.2740 a day on a debt of 1000.
const std::vector<RatePeriod> tenPercent = {{{QDate(2021, 10, 1), QDate(2099, 12, 31)}, 100000}};

struct Figures {
    std::string saldo, odsetki, accrued;
};

// holidays is taken by value and moved into a fresh calendar on each call, so one case's holidays
// never carry over to the next.
Figures run(const StudentLedger& ledger, const QDate& today, const std::vector<RatePeriod>& rates = tenPercent,
            std::set<QDate> holidays = {})
{
    FixedCalendar calendar;
    calendar.holidays = std::move(holidays);
    const Recalculated r = recalculateLedger(ledger, rates, calendar, today);
    return {r.saldo.toDecimalString().toStdString(), r.odsetki.toDecimalString().toStdString(),
            r.accrued.toDecimalString().toStdString()};
}

// A ledger with a single charge, of 1000 unless another amount is given.
StudentLedger owing(const QDate& due, const char* amount = "1000")
{
    StudentLedger l;
    l.charges.push_back({due, zl(amount)});
    return l;
}
}

TEST(Recalculation, EmptyLedgerGivesZeros)
{
    // With no charges and no payments, nothing is counted and nothing accrues, whatever the day.
    const Figures f = run({}, QDate(2026, 12, 14));
    EXPECT_EQ(f.saldo, "0.0000");
    EXPECT_EQ(f.odsetki, "0.0000");
}

TEST(Recalculation, DueDateOnWeekendOrHolidayCountsOnNextWorkingDay)
{
    // 2026-12-12 is a Saturday, 12-13 a Sunday; 12-14 is marked as a holiday below.
    struct Case {
        QDate due, today;
        bool holidayMonday;
        const char *saldo, *accrued;
    } cases[] = {
        {QDate(2026, 12, 12), QDate(2026, 12, 11), false, "0.0000", "0.0000"},
        {QDate(2026, 12, 12), QDate(2026, 12, 12), false, "-1000.0000", "0.2740"},
        {QDate(2026, 12, 13), QDate(2026, 12, 13), false, "0.0000", "0.0000"},
        {QDate(2026, 12, 13), QDate(2026, 12, 14), false, "-1000.0000", "0.2740"},
        {QDate(2026, 12, 13), QDate(2026, 12, 14), true, "0.0000", "0.0000"},
        {QDate(2026, 12, 13), QDate(2026, 12, 16), true, "-1000.0000", "0.5480"},
    };
    // Interest starts on the same day the charge is counted. A Sunday due date on the 13th, with
    // Monday a holiday, moves to Tuesday the 15th, so on the 16th two days of 0.2740 give 0.5480.
    for (const Case& c : cases) {
        std::set<QDate> holidays;
        if (c.holidayMonday)
            holidays.insert(QDate(2026, 12, 14));
        const Figures f = run(owing(c.due), c.today, tenPercent, holidays);
        // The due date and today go into the failure output so the failing row can be found among
        // the six.
        EXPECT_EQ(f.saldo, c.saldo) << c.due.toString(Qt::ISODate).toStdString() << " " << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(f.accrued, c.accrued) << c.due.toString(Qt::ISODate).toStdString() << " " << c.today.toString(Qt::ISODate).toStdString();
    }
}

TEST(Recalculation, FixedDailyRateUntilSeptember2021ThenRatePeriods)
{
    const StudentLedger l = owing(QDate(2021, 9, 1));
    // Before October 2021 each day adds 0.2% of the debt, which is 2.00 on 1000; 1 to 30 September
    // makes 30 days and 60.00, and October then adds 0.2740 a day.
    EXPECT_EQ(run(l, QDate(2021, 9, 1)).accrued, "2.0000");
    EXPECT_EQ(run(l, QDate(2021, 9, 30)).accrued, "60.0000");
    EXPECT_EQ(run(l, QDate(2021, 10, 1)).accrued, "60.2740");
    // odsetki is the rounded figure: 60 + 10 × 0.2740 = 62.7400.
    EXPECT_EQ(run(l, QDate(2021, 10, 10)).odsetki, "62.7400");
    // No period covering the day, or a rate of 0 or less: no interest.
    EXPECT_EQ(run(l, QDate(2021, 10, 10), {}).accrued, "60.0000");
    EXPECT_EQ(run(l, QDate(2021, 10, 10), {{{QDate(2021, 10, 1), QDate(2021, 12, 31)}, 0}}).accrued, "60.0000");
    // Overlapping periods: the first in the table's order wins.
    const std::vector<RatePeriod> overlapping = {{{QDate(2021, 10, 5), QDate(2021, 12, 31)}, 200000},
                                                 {{QDate(2021, 10, 1), QDate(2021, 12, 31)}, 100000}};
    // 0.5479 is 1000 × 200000 / 365000000 = 0.547945 at four decimals.
    EXPECT_EQ(run(l, QDate(2021, 10, 5), overlapping).accrued, "61.6439"); // 4 x 0.2740 + 0.5479
}

TEST(Recalculation, PaymentsCountOnTheirDayOnly)
{
    StudentLedger l = owing(QDate(2026, 12, 1));
    // In the model a payment counts on its own date, with no move to a working day.
    l.payments.push_back({QDate(2026, 12, 15), zl("1000")});
    EXPECT_EQ(run(l, QDate(2026, 12, 14)).saldo, "-1000.0000");
    EXPECT_EQ(run(l, QDate(2026, 12, 15)).saldo, "0.0000");

    StudentLedger cleared = owing(QDate(2026, 12, 1));
    // Paid on the due day: the charge and the payment both land before that day's interest is
    // checked, so the debt is never open and nothing accrues.
    cleared.payments.push_back({QDate(2026, 12, 1), zl("1000")});
    const Figures f = run(cleared, QDate(2026, 12, 14));
    EXPECT_EQ(f.saldo, "0.0000");
    EXPECT_EQ(f.accrued, "0.0000");

    // Paid before anything was due: the walk starts at the payment.
    StudentLedger early = owing(QDate(2026, 12, 1));
    early.payments.push_back({QDate(2026, 11, 20), zl("400")});
    EXPECT_EQ(run(early, QDate(2026, 12, 1)).saldo, "-600.0000");
    // One day at 10% on the 600 left: 600 × 100000 / 365000000 = 0.16438, kept as 0.1644.
    EXPECT_EQ(run(early, QDate(2026, 12, 1)).accrued, "0.1644");
}

TEST(Recalculation, InterestSettingsPaymentsAndWriteOff)
{
    StudentLedger l = owing(QDate(2021, 9, 1));
    l.interestPayments.push_back(zl("5"));
    EXPECT_EQ(run(l, QDate(2021, 9, 2)).odsetki, "-1.0000"); // 4.00 accrued, 5.00 paid

    StudentLedger off = owing(QDate(2021, 9, 1));
    // Only an explicit false zeroes the accrued interest; interest payments are still taken off,
    // giving 0 − 50 = −50.
    off.accrueInterest = false;
    off.interestPayments.push_back(zl("50"));
    EXPECT_EQ(run(off, QDate(2021, 9, 30)).odsetki, "-50.0000");

    StudentLedger writeOff = owing(QDate(2021, 9, 1));
    writeOff.accrueInterest = true;
    writeOff.writtenOff = zl("10.5");
    EXPECT_EQ(run(writeOff, QDate(2021, 9, 30)).odsetki, "49.5000");
    // A positive write-off is subtracted (60 − 10.5 = 49.5); a negative one is ignored, so 60
    // stays.
    writeOff.writtenOff = zl("-10");
    EXPECT_EQ(run(writeOff, QDate(2021, 9, 30)).odsetki, "60.0000");
}

TEST(Recalculation, GraceWindowOf2008MovesOnlyTheInterest)
{
    // Due Thursday 10 January 2008: counted that day, interest from Tuesday 15th.
    const StudentLedger l = owing(QDate(2008, 1, 10));
    EXPECT_EQ(run(l, QDate(2008, 1, 9)).saldo, "0.0000");
    EXPECT_EQ(run(l, QDate(2008, 1, 10)).saldo, "-1000.0000");
    // The saldo moves on the due day, but the interest-bearing balance moves only on the working
    // day on or after interestGraceDate(due). So the 14th shows a debt and no interest yet.
    EXPECT_EQ(run(l, QDate(2008, 1, 14)).accrued, "0.0000");
    EXPECT_EQ(run(l, QDate(2008, 1, 15)).accrued, "2.0000");
    // The 15th a holiday: interest from the 16th.
    EXPECT_EQ(run(l, QDate(2008, 1, 15), tenPercent, {QDate(2008, 1, 15)}).accrued, "0.0000");
    // Outside the window there is no grace.
    EXPECT_EQ(run(owing(QDate(2008, 2, 18)), QDate(2008, 2, 18)).accrued, "2.0000");
}

TEST(Recalculation, NoInterestPeriodStopsInterestNotBalance)
{
    StudentLedger l = owing(QDate(2021, 9, 1));
    // The range counts both its ends, 10 and 19 September, so 10 free days.
    l.noInterest.push_back({QDate(2021, 9, 10), QDate(2021, 9, 19)});
    l.charges.push_back({QDate(2021, 9, 15), zl("500")});
    const Figures f = run(l, QDate(2021, 9, 30));
    EXPECT_EQ(f.saldo, "-1500.0000");
    // 9 days of 2.00, 10 free, then 11 days of 3.00
    EXPECT_EQ(f.accrued, "51.0000");
}

TEST(Recalculation, RoundingOfTheStoredInterest)
{
    struct Case {
        const char *in, *out;
    } cases[] = {{"12.3449", "12.3400"}, {"12.345", "12.3500"}, {"12.3450", "12.3500"}, {"12.3499", "12.3500"},
                 {"-12.3456", "-12.3400"}, {"-12.3499", "-12.3400"}, {"0.005", "0.0100"}, {"-0.005", "0.0000"},
                 {"0", "0.0000"}, {"99.9951", "100.0000"}};
    // roundInterest keeps two decimals. Positive values round half up (12.345 to 12.35, 99.9951 to
    // 100.00). Negative ones lose the extra digits toward zero (−12.3499 to −12.34, −0.005 to
    // 0.00).
    for (const Case& c : cases)
        EXPECT_EQ(roundInterest(zl(c.in)).toDecimalString().toStdString(), c.out) << c.in;
}

TEST(Recalculation, TitlesDecideWhatCounts)
{
    // A title ending in an asterisk makes a charge Ignored yet leaves a payment Counted, and any
    // title containing odsetki gives Interest. As these rows show, a true second argument or a
    // nonzero third gives Ignored.
    EXPECT_EQ(chargeUse(QStringLiteral("Czesne - rata 1/4"), false, 0), LedgerUse::Counted);
    EXPECT_EQ(chargeUse(QStringLiteral("Odsetki za zwłokę"), false, 0), LedgerUse::Interest);
    EXPECT_EQ(chargeUse(QStringLiteral("nota: odsetki"), false, 0), LedgerUse::Interest);
    EXPECT_EQ(chargeUse(QStringLiteral("Legitymacja *"), false, 0), LedgerUse::Ignored);
    EXPECT_EQ(chargeUse(QStringLiteral("Czesne"), false, 7), LedgerUse::Ignored);
    EXPECT_EQ(chargeUse(QString(), true, 0), LedgerUse::Ignored);
    EXPECT_EQ(paymentUse(QStringLiteral("Wpłata *"), false, 0), LedgerUse::Counted);
    EXPECT_EQ(paymentUse(QStringLiteral("Odsetki"), false, 0), LedgerUse::Interest);
    // Wherever the word stands, overlapping its own beginnings, in any case.
    for (const char* title : {"odsetki", "xodsetki", "oodsetki", "odsodsetki", "odsetkodsetki", "kiodsetk", "ODSETKI!",
                              "za ODSetki", "odsetk", "odsetKi 2026", "Ódsetki", "ods etki", "iiiiiiiodsetki", "", "*"}) {
        const QString t = QString::fromUtf8(title);
        // The expected answer is a case-insensitive substring search. So a split word, a cut word
        // or a leading Ó does not match, while a title whose prefix repeats the word's start still
        // finds it.
        const bool interest = t.contains(QStringLiteral("odsetki"), Qt::CaseInsensitive);
        EXPECT_EQ(paymentUse(t, false, 0) == LedgerUse::Interest, interest) << title;
    }
}

// ---- the walk against a plain day-by-day model --------------------------------

namespace {
// The recalculation as it reads: one step per calendar day, every row looked
// at every day.
Recalculated referenceWalk(const StudentLedger& l, const std::vector<RatePeriod>& rates, WorkingDays& cal, QDate today)
{
    QDate earliest;
    for (const auto& c : l.charges)
        if (!earliest.isValid() || c.due < earliest)
            earliest = c.due;
    // The walk starts on the working day on or after the earliest due date, or on the earliest
    // payment if that comes first; with no charges it starts on today.
    QDate d = earliest.isValid() ? cal.nextWorkingDay(earliest) : today;
    for (const auto& p : l.payments)
        if (p.paid < d)
            d = p.paid;
    // b is the balance counted on due days and s the balance that bears interest, taking each
    // charge only from its grace date; q is the interest. All start at zero, and a debt is
    // negative.
    Money b, s, q;
    for (; d <= today; d = d.addDays(1)) {
        for (const auto& c : l.charges) {
            if (cal.nextWorkingDay(c.due) == d)
                b -= c.amount;
            // interestGraceDate can put the date later (January 2008 above). s follows it and b
            // does not, while payments lower both on the same day.
            if (cal.nextWorkingDay(interestGraceDate(c.due)) == d)
                s -= c.amount;
        }
        for (const auto& p : l.payments)
            if (p.paid == d) {
                b += p.amount;
                s += p.amount;
            }
        // A day inside any no-interest range, both ends included, earns nothing.
        bool free = false;
        for (const auto& r : l.noInterest)
            free = free || (r.from <= d && d <= r.to);
        if (s.isNegative() && !free) {
            if (d < QDate(2021, 10, 1)) {
                // Scaling q by 1000 before the half-even division rounds the running total rather
                // than each day's share. On a tie of half a unit the result therefore depends on
                // whether q is even.
                q = Money::fromUnits(divideHalfEven(__int128(q.units()) * 1000 - __int128(s.units()) * 2, 1000));
            } else {
                qint64 rate = 0;
                // The first period covering the day wins; a rate of zero or below, or no covering
                // period, adds nothing.
                for (const auto& r : rates)
                    if (r.days.from <= d && d <= r.days.to) {
                        rate = r.rate;
                        break;
                    }
                if (rate > 0)
                    q -= s.mulDiv(rate, 100LL * 10000 * 365);
            }
        }
    }
    // accrued is kept before the settings below are applied, so it still shows what was earned
    // when accrueInterest is false.
    const Money accrued = q;
    // accrueInterest is optional: unset or true keeps the interest, and only an explicit false
    // zeroes it.
    if (l.accrueInterest && !*l.accrueInterest)
        q = Money();
    for (const Money& m : l.interestPayments)
        q -= m;
    if (l.writtenOff && *l.writtenOff > Money())
        q -= *l.writtenOff;
    return {b, roundInterest(q), accrued};
}

QDate randomDay(std::mt19937& r, const QDate& from, int span)
{
    // A day 0 to span − 1 days after from.
    return from.addDays(int(r() % span));
}
}

TEST(Recalculation, MatchesDayByDayModelOnRandomLedgers)
{
    // A fixed seed draws the same 400 ledgers on every run, so a round named in a failure can be
    // replayed.
    std::mt19937 r(20261214);
    for (int round = 0; round < 400; ++round) {
        // Years around both rule changes: the 2008 grace and October 2021.
        const QDate from = round % 2 ? QDate(2007, 6, 1) : QDate(2020, 6, 1);
        FixedCalendar cal;
        for (int i = 0; i < 30; ++i)
            cal.holidays.insert(randomDay(r, from, 1200));
        StudentLedger l;
        for (int i = int(r() % 12); i > 0; --i) {
            // Odd amounts down to a few ten-thousandths hit the rounding ties.
            const qint64 units = r() % 3 == 0 ? qint64(r() % 2000) : qint64(r() % 30000000);
            l.charges.push_back({randomDay(r, from, 900), Money::fromUnits(units)});
        }
        for (int i = int(r() % 10); i > 0; --i)
            l.payments.push_back({randomDay(r, from, 1000), Money::fromUnits(qint64(r() % 20000000))});
        for (int i = int(r() % 3); i > 0; --i) {
            const QDate a = randomDay(r, from, 900);
            l.noInterest.push_back({a, a.addDays(int(r() % 60))});
        }
        if (r() % 4 == 0)
            l.accrueInterest = r() % 2 == 0;
        if (r() % 4 == 0)
            l.interestPayments.push_back(Money::fromUnits(qint64(r() % 1000000)));
        std::vector<RatePeriod> rates;
        // Periods cover 2021 to 2023 with lengths of 10 to 129 days and rates from −10000 to
        // 149999, so some give no interest. One in five of the next periods starts five days
        // before the last one ended; the others leave gaps of zero to two days.
        for (QDate a = QDate(2021, 1, 1); a < QDate(2024, 1, 1);) {
            const QDate b = a.addDays(10 + int(r() % 120));
            rates.push_back({{a, b}, qint64(r() % 160000) - 10000});
            a = r() % 5 == 0 ? b.addDays(-5) : b.addDays(1 + int(r() % 3)); // overlaps and gaps
        }
        const QDate today = randomDay(r, from, 1300);

        const Recalculated fast = recalculateLedger(l, rates, cal, today);
        const Recalculated slow = referenceWalk(l, rates, cal, today);
        // ASSERT ends the test at the first mismatch, so the printed round is the first that
        // differs.
        ASSERT_EQ(fast.saldo.units(), slow.saldo.units()) << "round " << round;
        ASSERT_EQ(fast.accrued.units(), slow.accrued.units()) << "round " << round;
        ASSERT_EQ(fast.odsetki.units(), slow.odsetki.units()) << "round " << round;
    }
}

TEST(Recalculation, FixedRateTieRoundsLikeTheDailyWalk)
{
    // A debt of 0.0250 gives 0.00005 a day: every day a tie.
    for (const char* debt : {"0.025", "0.075", "0.125", "1000.0250"}) {
        StudentLedger l = owing(QDate(2021, 9, 1), debt);
        // The one-unit payment on 31 August makes both walks start a day before the due date and
        // leaves the open debt one unit below the amount named.
        l.payments.push_back({QDate(2021, 8, 31), Money::fromUnits(1)}); // an odd start
        FixedCalendar cal;
        // Passing no rate periods limits the check to the fixed daily rule through 30 September
        // and leaves October without interest.
        for (const QDate today : {QDate(2021, 9, 1), QDate(2021, 9, 2), QDate(2021, 9, 3), QDate(2021, 9, 30)})
            EXPECT_EQ(recalculateLedger(l, std::vector<RatePeriod>{}, cal, today).accrued.units(), referenceWalk(l, {}, cal, today).accrued.units())
                << debt << " " << today.toString(Qt::ISODate).toStdString();
    }
}
