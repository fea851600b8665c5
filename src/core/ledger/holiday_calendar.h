#pragma once

#include "core/ledger/working_days.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <bitset>
#include <map>
#include <optional>

// The marked days of one calendar year.
class HolidayYear {
public:
    explicit HolidayYear(int year = 0) : year_(year) {}
    // How a year without a file starts: every Sunday marked.
    static HolidayYear withSundays(int year);

    int year() const { return year_; }
    bool isMarked(const QDate& day) const;
    void setMarked(const QDate& day, bool marked);
    void toggle(const QDate& day) { setMarked(day, !isMarked(day)); }
    // Marks the statutory holidays of the year; leaves every other day as it is.
    void markStatutory();
    QList<QDate> markedDays() const;
    bool operator==(const HolidayYear& other) const = default;

private:
    bool holds(const QDate& day) const { return day.isValid() && day.year() == year_; }
    int year_;
    std::bitset<366> days_; // by day of the year, from 0
};

// Easter Sunday of the Gregorian calendar.
QDate easterSunday(int year);
// Polish public holidays of a year: the fixed dates, the Easter-dependent
// days, Epiphany from 2011 and Christmas Eve from 2025.
QList<QDate> polishStatutoryHolidays(int year);

// The holiday file, one per year, "swieta/<year>.swieto" in the program folder:
// UTF-8 text, one marked day per line as YYYY-MM-DD; lines starting with '#'
// and blank lines are ignored. The writer puts a comment line first.
QString holidayFilePath(int year);
QByteArray holidayFileText(const HolidayYear& year);

struct HolidayFileContent {
    // No value when nothing usable was found (a foreign or empty file): such a
    // file counts as missing, so only Sundays are days off.
    std::optional<HolidayYear> year;
    // What was wrong, for the log: unreadable lines are skipped, the rest is kept.
    QStringList warnings;
};
HolidayFileContent parseHolidayFile(const QByteArray& bytes, int year);

// Reads the year's file; no value when there is none. Warnings go to the log.
std::optional<HolidayYear> loadHolidayYear(int year);
// The planner's load: the file, or a new year with its Sundays marked.
HolidayYear loadOrStartHolidayYear(int year);
// Writes the whole file at once (never half a file). Returns a Polish message
// on failure, an empty string on success; the holiday test rereads after it.
QString saveHolidayYear(const HolidayYear& year);

// The holiday test shared by the whole program. It keeps the years it has
// read; an edit or a save in the editor (markHolidaysChanged), or a change
// of the program folder, makes it read the files again.
class HolidayCalendar : public WorkingDays {
public:
    bool isHoliday(const QDate& day) override;
    // Forgets what was read when the editor changed something or the
    // program folder is another.
    void refresh() override;
    void markChanged() { changed_ = true; }

private:
    const std::optional<HolidayYear>& year(int y);
    QString folder_;
    bool changed_ = false;
    std::map<int, std::optional<HolidayYear>> years_;
};

HolidayCalendar& holidayCalendar();
// The calendar-changed mark: set by every edit and save of the editor.
void markHolidaysChanged();
