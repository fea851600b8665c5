#pragma once

#include <QDate>

// Which days are holidays. Sundays are never working days whatever the
// calendar says; Saturdays are working days unless marked.
class WorkingDays {
public:
    virtual ~WorkingDays() = default;
    // True when the day is marked in its year's calendar.
    virtual bool isHoliday(const QDate& day) = 0;
    // Called before a run of questions: a calendar that caches may look for
    // changes here rather than on every day asked about.
    virtual void refresh() {}

    bool isWorkingDay(const QDate& day) { return day.dayOfWeek() != Qt::Sunday && !isHoliday(day); }
    // The first day on or after `day` that is a working day.
    QDate nextWorkingDay(QDate day)
    {
        // A year marked whole would never end the loop; no real calendar does that.
        for (int guard = 0; guard < 800 && day.isValid() && !isWorkingDay(day); ++guard)
            day = day.addDays(1);
        return day;
    }
};
