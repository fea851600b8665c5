/*
 * Gives Polish month names from fixed tables indexed by month 1..12, the nominative capitalised
 * and the genitive in lower case; a month outside 1..12 gives an empty string.
 */
#include "core/util/polish_dates.h"

#include <array>

namespace {
const std::array<const char*, 12> nominative = {
    "Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec",
    "Lipiec", "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
const std::array<const char*, 12> genitive = {
    "stycznia", "lutego", "marca", "kwietnia", "maja", "czerwca",
    "lipca", "sierpnia", "września", "października", "listopada", "grudnia"};
}

QString monthNameNominative(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(nominative[month - 1]) : QString();
}

QString monthNameGenitive(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(genitive[month - 1]) : QString();
}

QString DateInWords(const QDate& date)
{
    if (!date.isValid())
        return {};
    // The day has no leading zero: day 5 of month 3 of year 2000 gives "5 marca 2000".
    return QString::number(date.day()) + QLatin1Char(' ') + monthNameGenitive(date.month()) + QLatin1Char(' ')
        + QString::number(date.year());
}
