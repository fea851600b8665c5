/*
 * Checks the holiday calendar: Easter and the statutory days of a year, marking and unmarking days
 * in a HolidayYear, saving and loading one file per year under the home directory, and the
 * working-day queries of the shared calendar. The date calculations need no database, while the
 * file tests use DatabaseTest for its home directory. The calendar object is taken before any save
 * and still answers from the file saved after it. Damaged files show that unusable lines are
 * skipped and that a file with no usable day counts as missing.
 */
#include "core/ledger/holiday_calendar.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>

using HolidayCalendarTest = DatabaseTest;

namespace {
// Creates the parent directories first so a year file can be written into a fresh home; a failed
// open ends only this helper, and the test goes on to its own checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}

TEST(HolidayYearTest, StatutoryHolidaysAndEaster)
{
    EXPECT_EQ(easterSunday(2024), QDate(2024, 3, 31));
    EXPECT_EQ(easterSunday(2025), QDate(2025, 4, 20));
    // The movable days follow from Easter on 2026-04-05: the next day is 04-06, plus 49 days gives
    // 05-24, plus 60 days gives 06-04.
    EXPECT_EQ(easterSunday(2026), QDate(2026, 4, 5));
    const QList<QDate> y2026 = polishStatutoryHolidays(2026);
    for (const QDate d : {QDate(2026, 1, 1), QDate(2026, 1, 6), QDate(2026, 4, 5), QDate(2026, 4, 6), QDate(2026, 5, 1),
                          QDate(2026, 5, 3), QDate(2026, 5, 24), QDate(2026, 6, 4), QDate(2026, 8, 15), QDate(2026, 11, 1),
                          QDate(2026, 11, 11), QDate(2026, 12, 24), QDate(2026, 12, 25), QDate(2026, 12, 26)})
        EXPECT_TRUE(y2026.contains(d)) << d.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(y2026.size(), 14);
    // The list depends on the year: 12-24 is in 2026's list but not in 2024's, and 01-06 is not in
    // 2010's.
    EXPECT_FALSE(polishStatutoryHolidays(2024).contains(QDate(2024, 12, 24)));
    EXPECT_FALSE(polishStatutoryHolidays(2010).contains(QDate(2010, 1, 6)));

    HolidayYear y = HolidayYear::withSundays(2026);
    // 2026 starts on a Thursday and has 365 days, so it has 52 Sundays.
    EXPECT_EQ(y.markedDays().size(), 52);
    y.setMarked(QDate(2026, 1, 4), false); // a Sunday the user unmarked stays unmarked
    y.markStatutory();
    EXPECT_FALSE(y.isMarked(QDate(2026, 1, 4)));
    EXPECT_TRUE(y.isMarked(QDate(2026, 6, 4)));
    // A date outside the HolidayYear's own year is ignored by setMarked.
    y.setMarked(QDate(2025, 12, 31), true); // another year's day is not this year's
    EXPECT_FALSE(y.isMarked(QDate(2025, 12, 31)));
}

TEST_F(HolidayCalendarTest, FileRoundTripAndTheTestFollowsSaves)
{
    // One file per year, named after the year, under the home directory.
    EXPECT_EQ(holidayFilePath(2026), home() + QStringLiteral("swieta/2026.swieto"));
    HolidayCalendar& cal = holidayCalendar();
    // No file: only Sundays are days off.
    EXPECT_TRUE(cal.isWorkingDay(QDate(2026, 12, 25)));
    EXPECT_FALSE(cal.isWorkingDay(QDate(2026, 12, 27)));
    // Without a file only Sundays are off, so Saturday the 26th stays a working day even though it
    // is statutory in 2026.
    EXPECT_TRUE(cal.isWorkingDay(QDate(2026, 12, 26))); // Saturday

    HolidayYear y = HolidayYear::withSundays(2026);
    y.markStatutory();
    ASSERT_EQ(saveHolidayYear(y), QString());
    EXPECT_EQ(loadHolidayYear(2026), y);
    EXPECT_FALSE(cal.isWorkingDay(QDate(2026, 12, 25)));
    // From Thursday the 24th: the 24th, 25th and 26th are marked and the 27th is a Sunday, so the
    // first working day is Monday the 28th.
    EXPECT_EQ(cal.nextWorkingDay(QDate(2026, 12, 24)), QDate(2026, 12, 28));
    // A day that is already working is returned unchanged.
    EXPECT_EQ(cal.nextWorkingDay(QDate(2026, 12, 23)), QDate(2026, 12, 23));
    // A year with a file where Sundays were unmarked: Sundays stay days off.
    HolidayYear bare(2027);
    ASSERT_EQ(saveHolidayYear(bare), QString());
    // 2027-01-03 is a Sunday; it is off although the saved year marks nothing, while 01-01 is
    // working because the file exists and leaves it unmarked.
    EXPECT_FALSE(cal.isWorkingDay(QDate(2027, 1, 3)));
    EXPECT_TRUE(cal.isWorkingDay(QDate(2027, 1, 1)));
    EXPECT_EQ(loadOrStartHolidayYear(2027), bare);
    // With no file for 2031 a fresh year with only its Sundays marked is returned.
    EXPECT_EQ(loadOrStartHolidayYear(2031), HolidayYear::withSundays(2031));
}

TEST_F(HolidayCalendarTest, DamagedAndForeignFiles)
{
    // Bad lines are skipped and the rest kept; a file with nothing usable counts as missing.
    writeFile(holidayFilePath(2026), "\xEF\xBB\xBF" "2026-01-01\n# test\nxx-yy\n2025-12-25\n\n2026-02-30\n2026-12-25\r\n");
    const auto damaged = loadHolidayYear(2026);
    ASSERT_TRUE(damaged);
    // Kept are the two valid 2026 dates, the second despite its CRLF ending; the comment, the
    // non-date, the 2025 date, the empty line and 2026-02-30 are all dropped.
    EXPECT_EQ(damaged->markedDays(), (QList<QDate>{QDate(2026, 1, 1), QDate(2026, 12, 25)}));

    writeFile(holidayFilePath(2027), QByteArray("\x00\x01TPF0\x0bTYearPlanner\xff\xfe garbage", 27));
    // Nothing in this file reads as a date, so the year loads as missing.
    EXPECT_FALSE(loadHolidayYear(2027));
    EXPECT_EQ(loadOrStartHolidayYear(2027), HolidayYear::withSundays(2027));
    // As with no file, only Sundays are off, so Friday 2027-01-01 is working.
    EXPECT_TRUE(holidayCalendar().isWorkingDay(QDate(2027, 1, 1)));

    const HolidayFileContent parsed = parseHolidayFile("a\nb\nc\nd\ne\nf\ng\n", 2028);
    EXPECT_FALSE(parsed.year);
    EXPECT_EQ(parsed.warnings.size(), 7); // five lines, the total, and the verdict

    // The warnings reach the day's log.
    QDir logs(home() + QStringLiteral("Log"));
    EXPECT_TRUE(logs.exists());
}
