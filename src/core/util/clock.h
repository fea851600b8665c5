#pragma once

#include <QDate>
#include <QDateTime>

// The one source of "today" and "now". The client runs on the system clock;
// the command-line tool (--today) and the tests fix it, so every date rule can
// be checked on any day.
class Clock {
public:
    static QDate today();
    static QDateTime now();

    // Fixes the date; the time of day keeps running from the system clock.
    static void setToday(const QDate& day);
    // Fixes the moment exactly (tests).
    static void setNow(const QDateTime& moment);
    static void useSystemClock();
    // Whether a day or a moment was fixed (the tool's --today, the tests).
    static bool isFixed();
};
