/*
 * Reads, edits and writes the per-year holiday files, and answers the program-wide "is this day a
 * holiday" test from them. A HolidayYear is a 366-bit set indexed by day of the year.
 * parseHolidayFile turns the file's bytes into such a set and collects warnings, and
 * readHolidayFile wraps it with file checks to decide Missing, Whole or Damaged. loadHolidayYear
 * logs and reports damage, and HolidayCalendar caches its result per year until
 * markHolidaysChanged or a program-folder change clears the cache. Writers go through
 * saveHolidayYear directly, or through updateHolidayYear, which rereads under a lock file and
 * refuses to overwrite a damaged file unless forced.
 */
#include "core/ledger/holiday_calendar.h"

#include "core/util/log_file.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

HolidayYear HolidayYear::withSundays(int year)
{
    HolidayYear result(year);
    // The isValid guard ends the walk at once for a year QDate cannot represent, so such a year
    // starts with nothing marked.
    for (QDate d(year, 1, 1); d.isValid() && d.year() == year; d = d.addDays(1))
        if (d.dayOfWeek() == Qt::Sunday)
            result.setMarked(d, true);
    return result;
}

bool HolidayYear::isMarked(const QDate& day) const
{
    // Jan 1 maps to bit 0 and Dec 31 of a leap year to bit 365. A day of another year is never
    // marked here, so callers need not check the year first.
    return holds(day) && days_.test(std::size_t(day.dayOfYear() - 1));
}

void HolidayYear::setMarked(const QDate& day, bool marked)
{
    // A day outside this year is dropped silently, which is how a file line of the wrong year
    // cannot set a bit.
    if (holds(day))
        days_.set(std::size_t(day.dayOfYear() - 1), marked);
}

void HolidayYear::markStatutory()
{
    for (const QDate& d : polishStatutoryHolidays(year_))
        setMarked(d, true);
}

QList<QDate> HolidayYear::markedDays() const
{
    QList<QDate> result;
    const QDate first(year_, 1, 1);
    // All 366 bits are walked, but only setMarked sets them and it checks the year, so bit 365 can
    // be set only in a leap year and addDays never reaches the next year.
    for (int i = 0; i < 366; ++i)
        if (days_.test(std::size_t(i)))
            result.append(first.addDays(i));
    return result;
}

QDate easterSunday(int year)
{
    // The anonymous Gregorian computus.
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QList<QDate> polishStatutoryHolidays(int year)
{
    const QDate easter = easterSunday(year);
    // Easter plus 49 and plus 60 days are Pentecost Sunday and Corpus Christi. The list is built
    // out of date order, hence the sort below.
    QList<QDate> days = {QDate(year, 1, 1), easter, easter.addDays(1), QDate(year, 5, 1), QDate(year, 5, 3),
                         easter.addDays(49), easter.addDays(60), QDate(year, 8, 15), QDate(year, 11, 1),
                         QDate(year, 11, 11), QDate(year, 12, 25), QDate(year, 12, 26)};
    if (year >= 2011)
        days.append(QDate(year, 1, 6));
    if (year >= 2025)
        days.append(QDate(year, 12, 24));
    std::sort(days.begin(), days.end());
    return days;
}

QString holidayFilePath(int year)
{
    return programFolder() + QStringLiteral("swieta/") + QString::number(year) + QStringLiteral(".swieto");
}

QByteArray holidayFileText(const HolidayYear& year)
{
    QByteArray text = "# Dni świąteczne roku " + QByteArray::number(year.year()) + " (jeden dzień RRRR-MM-DD w wierszu)\n";
    for (const QDate& d : year.markedDays())
        text += d.toString(Qt::ISODate).toLatin1() + '\n';
    return text;
}

namespace {
// Reading stops one byte past this limit (1,048,576 bytes), which is how readHolidayFile tells an
// over-large file from one exactly at the limit.
constexpr qint64 largestCalendar = 1 << 20; // a calendar is a few kilobytes
const QString damagedRefusal = QStringLiteral("Kalendarz świąt %1 nie został odczytany w całości");
// Empty until setHolidayWarningNotice is called, and loadHolidayYear checks that before using it.
std::function<void(const QString&)> warningNotice;

QString decodeHolidayText(const QByteArray& bytes)
{
    // Both UTF-16 byte-order marks are passed to the decoder, which picks the byte order from
    // them. Without a UTF-16 mark, a UTF-8 mark is stripped and the rest is read as UTF-8.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decode = QStringDecoder(QStringDecoder::Utf16); // follows the byte-order mark
        return decode(bytes);
    }
    const QByteArray utf8 = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    return QString::fromUtf8(utf8);
}
}

HolidayFileContent parseHolidayFile(const QByteArray& bytes, int year)
{
    HolidayFileContent content;
    HolidayYear result(year);
    int good = 0;
    int bad = 0;
    int lineNo = 0;
    const QString text = decodeHolidayText(bytes);
    for (const QStringView raw : QStringView(text).split(QLatin1Char('\n'))) {
        ++lineNo;
        // trimmed also removes the carriage return of Windows line ends.
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Requiring exactly ten characters keeps only the YYYY-MM-DD form. For example "2024-1-6"
        // is skipped as a bad line, and so is a valid date of another year.
        const QDate d = line.size() == 10 ? QDate::fromString(line.toString(), Qt::ISODate) : QDate();
        if (d.isValid() && d.year() == year) {
            result.setMarked(d, true);
            ++good;
        } else if (++bad <= 5) {
            content.warnings << QStringLiteral("wiersz %1 pominięty").arg(lineNo);
        }
    }
    if (bad > 5)
        content.warnings << QStringLiteral("pominiętych wierszy razem: %1").arg(bad);
    // The year is dropped only when there were bad lines and not one good one. A file of only
    // comments or blank lines yields a year with nothing marked.
    if (good > 0 || bad == 0)
        content.year = result;
    else
        content.warnings << QStringLiteral("plik nie zawiera żadnego dnia roku %1, pomijam go").arg(year);
    return content;
}

HolidayFileRead readHolidayFile(int year)
{
    HolidayFileRead read;
    const QString path = holidayFilePath(year);
    const QFileInfo info(path);
    if (!info.exists())
        return read;
    // Set before the checks so that every early return below reports Damaged. Whole is set only
    // when parsing and the size check left no warning.
    read.state = HolidayFileRead::State::Damaged;
    if (info.isDir()) {
        read.warnings << QStringLiteral("to jest katalog, nie plik");
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.warnings << QStringLiteral("nie można odczytać pliku (%1)").arg(file.errorString());
        return read;
    }
    const QByteArray bytes = file.read(largestCalendar + 1);
    const bool tooLarge = bytes.size() > largestCalendar;
    HolidayFileContent content = parseHolidayFile(tooLarge ? bytes.left(largestCalendar) : bytes, year);
    read.year = content.year;
    read.warnings = content.warnings;
    if (tooLarge)
        read.warnings << QStringLiteral("plik ma ponad 1 MB; odczytano tylko początek");
    if (read.warnings.isEmpty())
        read.state = HolidayFileRead::State::Whole;
    return read;
}

void setHolidayWarningNotice(std::function<void(const QString& text)> notice)
{
    warningNotice = std::move(notice);
}

std::optional<HolidayYear> loadHolidayYear(int year)
{
    HolidayFileRead read = readHolidayFile(year);
    if (read.state == HolidayFileRead::State::Damaged) {
        const QString text = QStringLiteral("Kalendarz świąt %1: %2")
                                 .arg(QDir::toNativeSeparators(holidayFilePath(year)), read.warnings.join(QStringLiteral("; ")));
        WriteLog(text);
        // Keyed by path, so a change of program folder brings a new notice for the same year. The
        // log line is still written on every damaged load.
        static QSet<QString> told; // once per year and folder in a run
        if (warningNotice && !told.contains(holidayFilePath(year))) {
            told.insert(holidayFilePath(year));
            warningNotice(text);
        }
    }
    return read.year;
}

HolidayYear loadOrStartHolidayYear(int year)
{
    if (auto loaded = loadHolidayYear(year))
        return *loaded;
    return HolidayYear::withSundays(year);
}

QString saveHolidayYear(const HolidayYear& year)
{
    const QString path = holidayFilePath(year.year());
    // Creates the folder if it does not exist yet. QSaveFile writes a temporary file and replaces
    // the target only on commit, so a failure leaves the old file whole.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(holidayFileText(year)) < 0 || !file.commit()) {
        const QString message = QStringLiteral("Nie można zapisać kalendarza świąt %1: %2").arg(path, file.errorString());
        WriteLog(message);
        return message;
    }
    // Clears the shared calendar's cache so the next holiday test rereads the saved file.
    markHolidaysChanged();
    return {};
}

bool isDamagedCalendarRefusal(const QString& message)
{
    // Compares with the refusal text up to its first placeholder.
    return message.startsWith(damagedRefusal.section(QLatin1Char('%'), 0, 0));
}

QString updateHolidayYear(int year, const std::function<bool(HolidayYear&)>& change, bool force, HolidayYear* result)
{
    const QString path = holidayFilePath(year);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    // A lock older than 30 s counts as left behind by a dead process; otherwise this waits up to
    // 10 s for it.
    lock.setStaleLockTime(30'000);
    if (!lock.tryLock(10'000))
        return QStringLiteral("Kalendarz świąt %1 jest właśnie zapisywany przez inny program; spróbuj ponownie.")
            .arg(QDir::toNativeSeparators(path));

    // Read only after the lock is held, so the change applies to the file as it is now and not to
    // an earlier copy.
    const HolidayFileRead read = readHolidayFile(year);
    HolidayYear days = read.year.value_or(HolidayYear::withSundays(year));
    const HolidayYear before = days;
    const bool write = change(days);
    // Filled before the damage check, so `result` holds the changed year even when the write below
    // is refused or fails.
    if (result)
        *result = write ? days : before;
    if (!write)
        return {};
    if (read.state == HolidayFileRead::State::Damaged) {
        const QString backup = path + QStringLiteral(".bak");
        if (!force)
            return (damagedRefusal + QStringLiteral(" (%2); nie zapisuję go, aby nie stracić dni, których program nie "
                                                    "odczytał. Zastąpienie go zachowa stary plik jako %3."))
                .arg(QDir::toNativeSeparators(path), read.warnings.join(QStringLiteral("; ")), QDir::toNativeSeparators(backup));
        if (QFileInfo(path).isDir())
            return QStringLiteral("Nie można zapisać kalendarza świąt %1: to jest katalog.").arg(QDir::toNativeSeparators(path));
        // QFile::copy does not overwrite an existing file, so the old backup is removed first.
        QFile::remove(backup);
        if (!QFile::copy(path, backup))
            return QStringLiteral("Nie można zachować kopii %1; kalendarz nie został zmieniony.").arg(QDir::toNativeSeparators(backup));
    }
    return saveHolidayYear(days);
}

bool HolidayCalendar::isHoliday(const QDate& day)
{
    // A year without a usable file holds no value, so this returns false for all of its days.
    const auto& marked = year(day.year());
    return marked && marked->isMarked(day);
}

void HolidayCalendar::refresh()
{
    if (changed_ || folder_ != programFolder()) {
        years_.clear();
        folder_ = programFolder();
        changed_ = false;
    }
}

const std::optional<HolidayYear>& HolidayCalendar::year(int y)
{
    refresh();
    auto it = years_.find(y);
    if (it == years_.end())
        it = years_.emplace(y, loadHolidayYear(y)).first;
    return it->second;
}

HolidayCalendar& holidayCalendar()
{
    static HolidayCalendar calendar;
    return calendar;
}

void markHolidaysChanged()
{
    holidayCalendar().markChanged();
}
