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

    // A day the ledger may be worked on: interest and balances of a wildly
    // wrong date (a typo, a computer clock reset) would be written over
    // every student.
    static bool isPlausible(const QDate& day);
    // The Polish refusal for a day outside that window.
    static QString implausibleMessage(const QDate& day);
};
