#pragma once

#include "core/ledger/working_days.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <bitset>
#include <functional>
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
// text, one marked day per line as YYYY-MM-DD; lines starting with '#' and
// blank lines are ignored. UTF-8 (with or without a byte-order mark) or UTF-16
// with a byte-order mark, as editors save "Unicode". The writer puts a comment
// line first and writes UTF-8.
QString holidayFilePath(int year);
QByteArray holidayFileText(const HolidayYear& year);

struct HolidayFileContent {
    // No value when nothing usable was found (a foreign or empty file): such a
    // file counts as missing, so only Sundays are days off.
    std::optional<HolidayYear> year;
    // What was wrong: unreadable lines are skipped, the rest is kept.
    QStringList warnings;
};
HolidayFileContent parseHolidayFile(const QByteArray& bytes, int year);

// The year's file as read: absent, read whole, or damaged (a skipped line,
// not readable, too large, a folder). A damaged file is never overwritten
// without the user's say, since it may hold days the program could not read.
struct HolidayFileRead {
    enum class State { Missing, Whole, Damaged };
    State state = State::Missing;
    std::optional<HolidayYear> year;
    QStringList warnings;
};
HolidayFileRead readHolidayFile(int year);

// Reads the year's file; no value when there is none. Warnings go to the log
// and, once per year, to the notice set below.
std::optional<HolidayYear> loadHolidayYear(int year);
// The planner's load: the file, or a new year with its Sundays marked.
HolidayYear loadOrStartHolidayYear(int year);
// Where the client shows a damaged calendar (once per year and run).
void setHolidayWarningNotice(std::function<void(const QString& text)> notice);

// Writes the whole file at once (never half a file). Returns a Polish message
// on failure, an empty string on success; the holiday test rereads after it.
QString saveHolidayYear(const HolidayYear& year);
// Read-modify-write of the year's file under a lock file beside it, so that
// processes marking days at once do not lose each other's marks. `change`
// edits the year as read now (Sundays when there is no file) and says whether
// anything is to be written. A damaged file is refused (the Polish message)
// unless `force`, and then kept as "<year>.swieto.bak". The year written, or
// as found when nothing changed, goes to `result`.
QString updateHolidayYear(int year, const std::function<bool(HolidayYear&)>& change, bool force,
                          HolidayYear* result = nullptr);
// The refusal's own words begin with this, so callers can offer to force it.
bool isDamagedCalendarRefusal(const QString& message);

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
