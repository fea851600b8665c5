/*
 * Holds process-wide overrides of the date and the moment behind one mutex. setToday and setNow
 * each clear the other's override, so at most one is set. now() prefers a fixed moment, then a
 * fixed day joined with the system time of day, then the system clock; today() is taken from
 * now().
 */
#include "core/util/clock.h"

#include <mutex>

namespace {
std::mutex guard;
QDate fixedDay;
QDateTime fixedMoment;
}

QDate Clock::today()
{
    return now().date();
}

QDateTime Clock::now()
{
    std::lock_guard lock(guard);
    if (fixedMoment.isValid())
        return fixedMoment;
    const QDateTime system = QDateTime::currentDateTime();
    if (fixedDay.isValid())
        return QDateTime(fixedDay, system.time());
    return system;
}

void Clock::setToday(const QDate& day)
{
    std::lock_guard lock(guard);
    fixedDay = day;
    fixedMoment = {};
}

void Clock::setNow(const QDateTime& moment)
{
    std::lock_guard lock(guard);
    fixedMoment = moment;
    fixedDay = {};
}

void Clock::useSystemClock()
{
    std::lock_guard lock(guard);
    fixedDay = {};
    fixedMoment = {};
}

bool Clock::isFixed()
{
    std::lock_guard lock(guard);
    return fixedDay.isValid() || fixedMoment.isValid();
}

bool Clock::isPlausible(const QDate& day)
{
    // Both bounds are inclusive; an invalid date is never plausible.
    return day.isValid() && day >= QDate(1990, 1, 1) && day <= QDate(2100, 12, 31);
}

QString Clock::implausibleMessage(const QDate& day)
{
    return QStringLiteral("Data %1 leży poza dopuszczalnym zakresem 1990-01-01 – 2100-12-31; "
                          "sprawdź datę (i zegar komputera).")
        .arg(day.toString(Qt::ISODate));
}
