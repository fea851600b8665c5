#pragma once

#include "core/ledger/working_days.h"
#include "core/util/money.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The rows of one student that the balance and interest depend on, already
// sorted out by their titles (see chargeUse / paymentUse).
struct LedgerCharge {
    QDate due; // DataWymagalnosci
    Money amount;
};
struct LedgerPayment {
    QDate paid; // DataZaplaty
    Money amount;
};
struct DayRange {
    QDate from, to; // both inclusive
    bool covers(const QDate& day) const { return from.isValid() && to.isValid() && from <= day && day <= to; }
};
// A yearly late-payment rate, held exactly: ten-thousandths of a percent
// (11.25 % a year is 112500).
struct RatePeriod {
    DayRange days;
    qint64 rate = 0;
};
qint64 rateFromPercent(double percent);

struct StudentLedger {
    std::vector<LedgerCharge> charges;
    std::vector<LedgerPayment> payments;
    // Interest payments that no "NK" document cancels, whatever their date.
    std::vector<Money> interestPayments;
    std::vector<DayRange> noInterest;
    std::optional<bool> accrueInterest; // studenci.od; empty means accrue
    std::optional<Money> writtenOff;     // studenci.ileu
};

struct Recalculated {
    Money saldo;   // payments so far minus charges payable so far, four places
    Money odsetki; // interest owed, by roundInterest
    Money accrued; // interest of the day walk alone, four places
};

// How a ledger row takes part: counted in the balance and the interest base,
// an interest item (reduces the interest), or left out.
enum class LedgerUse { Counted, Interest, Ignored };
// A title containing "Odsetki" marks an interest item; a charge title
// containing "*" and any row of a scholarship tranche are left out; a row
// without a title matches neither selection and is left out too.
LedgerUse chargeUse(QByteArrayView utf8Title, bool titleIsNull, qint64 tranche);
LedgerUse paymentUse(QByteArrayView utf8Title, bool titleIsNull, qint64 tranche);
inline LedgerUse chargeUse(const QString& title, bool titleIsNull, qint64 tranche)
{
    return chargeUse(QByteArrayView(title.toUtf8()), titleIsNull, tranche);
}
inline LedgerUse paymentUse(const QString& title, bool titleIsNull, qint64 tranche)
{
    return paymentUse(QByteArrayView(title.toUtf8()), titleIsNull, tranche);
}

// Day on which interest on a charge starts before the next-working-day rule:
// charges due from 1 October 2007 to 16 February 2008 had five days' grace.
QDate interestGraceDate(const QDate& due);
// Before this day the interest is 0.2 % of the debt a day; from it on, the
// rate periods apply.
inline const QDate ratePeriodsFrom{2021, 10, 1};

// The rate periods as consecutive stretches of days, each with the rate of
// the first period in the list that covers it (0 where none does). Made
// once for a walk over many students, so that no student sorts the
// periods' edges again.
class RateTimeline {
public:
    RateTimeline() = default;
    explicit RateTimeline(const std::vector<RatePeriod>& rates);
    // The days on which a stretch begins, ascending.
    const std::vector<qint64>& starts() const { return starts_; }
    // The rate on a Julian day. `stretch` remembers where the last day was
    // found: asked for days in ascending order the look-up only moves on.
    qint64 rateOn(qint64 day, std::size_t& stretch) const
    {
        while (stretch < starts_.size() && starts_[stretch] <= day)
            ++stretch;
        return stretch == 0 ? 0 : rates_[stretch - 1];
    }

private:
    std::vector<qint64> starts_;
    std::vector<qint64> rates_; // from starts_[i] to the day before starts_[i + 1]
};

// The two figures of a student's account as of `today`. Pure: the same rows
// always give the same figures; the calendar is read only for due dates.
Recalculated recalculateLedger(const StudentLedger& ledger, const RateTimeline& rates, WorkingDays& calendar,
                               const QDate& today);
Recalculated recalculateLedger(const StudentLedger& ledger, const std::vector<RatePeriod>& rates,
                               WorkingDays& calendar, const QDate& today);

// The rounding of the stored interest: half up by the third decimal alone
// for amounts above zero, toward zero below it (12.3449 -> 12.34,
// 12.345 -> 12.35, -12.3456 -> -12.34).
Money roundInterest(Money amount);
