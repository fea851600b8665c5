#include "core/ledger/recalculation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

qint64 rateFromPercent(double percent)
{
    if (!std::isfinite(percent))
        return 0;
    return std::llround(percent * 10000.0);
}

namespace {
// LIKE '%Odsetki%' as the database compares: letters without regard to case.
// The word is plain ASCII, so the UTF-8 bytes can be searched directly. Every
// ledger row's title is searched: each try looks at the byte under the
// word's last letter first and moves on by how far that letter stands from
// the word's end (Horspool), so most bytes are never looked at.
bool isInterestTitle(QByteArrayView title)
{
    static constexpr char word[] = "odsetki";
    constexpr qsizetype n = sizeof(word) - 1;
    static const std::array<unsigned char, 256> shift = [] {
        std::array<unsigned char, 256> s {};
        s.fill(n);
        for (qsizetype j = 0; j < n - 1; ++j)
            s[static_cast<unsigned char>(word[j])] = static_cast<unsigned char>(n - 1 - j);
        return s;
    }();
    const char* t = title.data();
    for (qsizetype i = 0; i + n <= title.size(); i += shift[static_cast<unsigned char>(t[i + n - 1] | 0x20)]) {
        qsizetype k = n - 1;
        while (k >= 0 && (t[i + k] | 0x20) == word[k])
            --k;
        if (k < 0)
            return true;
    }
    return false;
}
}

LedgerUse chargeUse(QByteArrayView title, bool titleIsNull, qint64 tranche)
{
    if (titleIsNull || tranche != 0)
        return LedgerUse::Ignored;
    if (isInterestTitle(title))
        return LedgerUse::Interest;
    return title.contains('*') ? LedgerUse::Ignored : LedgerUse::Counted;
}

LedgerUse paymentUse(QByteArrayView title, bool titleIsNull, qint64 tranche)
{
    if (titleIsNull || tranche != 0)
        return LedgerUse::Ignored;
    return isInterestTitle(title) ? LedgerUse::Interest : LedgerUse::Counted;
}

QDate interestGraceDate(const QDate& due)
{
    static const QDate graceFrom(2007, 10, 1);
    static const QDate graceTo(2008, 2, 16);
    return due >= graceFrom && due <= graceTo ? due.addDays(5) : due;
}

Money roundInterest(Money amount)
{
    const std::int64_t t = amount.units();
    std::int64_t c = t / 100;
    const std::int64_t k = (t / 10) % 10;
    if (k > 4)
        ++c;
    return Money::fromUnits(c * 100);
}

namespace {
struct Event {
    qint64 day; // Julian day
    std::int64_t balance;
    std::int64_t base;
};

std::int64_t checked(__int128 v)
{
    if (v > INT64_MAX || v < INT64_MIN)
        throw std::overflow_error("interest out of range");
    return std::int64_t(v);
}

// 0.2 % of the debt a day, the sum rounded once a day to four places, half to
// even. A tie makes the first day's rounding depend on the parity of what
// was accrued before; from the second day on every day adds the same, so a
// stretch of n days is two days walked and n - 2 multiplied.
std::int64_t accrueFixedRate(std::int64_t q, std::int64_t base, qint64 days)
{
    auto step = [base](std::int64_t from) { return divideHalfEven(__int128(from) * 500 - base, 500); };
    const std::int64_t first = step(q);
    if (days == 1)
        return first;
    const std::int64_t second = step(first);
    return checked(__int128(second) + __int128(second - first) * (days - 2));
}
}

RateTimeline::RateTimeline(const std::vector<RatePeriod>& rates)
{
    for (const RatePeriod& r : rates)
        if (r.days.from.isValid() && r.days.to.isValid()) {
            starts_.push_back(r.days.from.toJulianDay());
            starts_.push_back(r.days.to.toJulianDay() + 1);
        }
    std::sort(starts_.begin(), starts_.end());
    starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
    // No period begins or ends inside a stretch: its first day decides.
    for (const qint64 start : starts_) {
        const QDate d = QDate::fromJulianDay(start);
        const auto period = std::find_if(rates.begin(), rates.end(), [&d](const RatePeriod& r) { return r.days.covers(d); });
        rates_.push_back(period != rates.end() ? period->rate : 0);
    }
}

Recalculated recalculateLedger(const StudentLedger& ledger, const std::vector<RatePeriod>& rates,
                               WorkingDays& calendar, const QDate& today)
{
    return recalculateLedger(ledger, RateTimeline(rates), calendar, today);
}

Recalculated recalculateLedger(const StudentLedger& ledger, const RateTimeline& rates, WorkingDays& calendar, const QDate& today)
{
    const qint64 last = today.toJulianDay();
    // Kept between calls: a walk over the register calls this for every student.
    thread_local std::vector<Event> events;
    thread_local std::vector<qint64> edges;
    thread_local std::vector<qint64> ownEdges;
    events.clear();

    QDate earliestDue;
    for (const LedgerCharge& c : ledger.charges)
        if (c.due.isValid() && (!earliestDue.isValid() || c.due < earliestDue))
            earliestDue = c.due;
    QDate start = earliestDue.isValid() ? calendar.nextWorkingDay(earliestDue) : today;
    for (const LedgerPayment& p : ledger.payments)
        if (p.paid.isValid() && p.paid < start)
            start = p.paid;

    for (const LedgerCharge& c : ledger.charges) {
        if (!c.due.isValid())
            continue;
        const qint64 balanceDay = calendar.nextWorkingDay(c.due).toJulianDay();
        if (balanceDay > last)
            continue;
        events.push_back({balanceDay, -c.amount.units(), 0});
        const qint64 interestDay = calendar.nextWorkingDay(interestGraceDate(c.due)).toJulianDay();
        if (interestDay <= last)
            events.push_back({interestDay, 0, -c.amount.units()});
    }
    for (const LedgerPayment& p : ledger.payments)
        if (p.paid.isValid() && p.paid.toJulianDay() <= last)
            events.push_back({p.paid.toJulianDay(), p.amount.units(), p.amount.units()});
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.day < b.day; });

    std::int64_t balance = 0;
    std::int64_t base = 0;
    std::int64_t interest = 0;
    const qint64 first = start.toJulianDay();
    if (first <= last) {
        // Nothing changes the day's interest between these days: an event,
        // the switch to rate periods, or the edge of a rate or no-interest
        // period. The events and the rate edges come sorted: merged, not
        // sorted again. (An edge too many only splits a stretch in two
        // that add up to the same.)
        const std::vector<qint64>& rateEdges = rates.starts();
        edges.clear();
        auto edge = [](qint64 day) {
            if (edges.empty() || edges.back() != day)
                edges.push_back(day);
        };
        auto rateEdge = std::upper_bound(rateEdges.begin(), rateEdges.end(), first);
        for (const Event& e : events) {
            if (e.day <= first)
                continue;
            if (e.day > last)
                break;
            for (; rateEdge != rateEdges.end() && *rateEdge <= e.day; ++rateEdge)
                edge(*rateEdge);
            edge(e.day);
        }
        for (; rateEdge != rateEdges.end() && *rateEdge <= last; ++rateEdge)
            edge(*rateEdge);
        ownEdges.clear();
        ownEdges.push_back(ratePeriodsFrom.toJulianDay());
        for (const DayRange& r : ledger.noInterest)
            if (r.from.isValid() && r.to.isValid()) {
                ownEdges.push_back(r.from.toJulianDay());
                ownEdges.push_back(r.to.toJulianDay() + 1);
            }
        ownEdges.push_back(last + 1);
        const auto merged = edges.size();
        for (const qint64 day : ownEdges)
            if (day > first && day <= last + 1)
                edges.push_back(day);
        std::sort(edges.begin() + qsizetype(merged), edges.end());
        std::inplace_merge(edges.begin(), edges.begin() + qsizetype(merged), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

        std::size_t next = 0;
        std::size_t stretch = 0; // the rate stretch the day lies in, moving along with it
        qint64 day = first;
        for (const qint64 end : edges) {
            for (; next < events.size() && events[next].day <= day; ++next) {
                balance += events[next].balance;
                base += events[next].base;
            }
            if (base < 0) {
                const QDate d = QDate::fromJulianDay(day);
                const bool free = std::any_of(ledger.noInterest.begin(), ledger.noInterest.end(),
                                              [&d](const DayRange& r) { return r.covers(d); });
                if (!free) {
                    const qint64 days = end - day;
                    if (d < ratePeriodsFrom) {
                        interest = accrueFixedRate(interest, base, days);
                    } else if (const qint64 rate = rates.rateOn(day, stretch); rate > 0) {
                        // p / 100 * S / 365 with p held in ten-thousandths of a percent
                        const std::int64_t daily = divideHalfEven(__int128(base) * rate, 365'000'000);
                        interest = checked(__int128(interest) - __int128(daily) * days);
                    }
                }
            }
            day = end;
        }
    }

    Money q = Money::fromUnits(interest);
    if (ledger.accrueInterest.has_value() && !*ledger.accrueInterest)
        q = Money();
    for (const Money& paid : ledger.interestPayments)
        q -= paid;
    if (ledger.writtenOff && *ledger.writtenOff > Money())
        q -= *ledger.writtenOff;
    return {Money::fromUnits(balance), roundInterest(q), Money::fromUnits(interest)};
}
