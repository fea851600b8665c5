#include "core/ledger/holiday_calendar.h"

#include "core/util/log_file.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

HolidayYear HolidayYear::withSundays(int year)
{
    HolidayYear result(year);
    for (QDate d(year, 1, 1); d.isValid() && d.year() == year; d = d.addDays(1))
        if (d.dayOfWeek() == Qt::Sunday)
            result.setMarked(d, true);
    return result;
}

bool HolidayYear::isMarked(const QDate& day) const
{
    return holds(day) && days_.test(std::size_t(day.dayOfYear() - 1));
}

void HolidayYear::setMarked(const QDate& day, bool marked)
{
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

HolidayFileContent parseHolidayFile(const QByteArray& bytes, int year)
{
    HolidayFileContent content;
    HolidayYear result(year);
    int good = 0;
    int bad = 0;
    int lineNo = 0;
    // A byte-order mark left by a text editor is not a damaged line.
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    for (const QByteArray& raw : text.split('\n')) {
        ++lineNo;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QDate d = line.size() == 10 ? QDate::fromString(QString::fromLatin1(line), Qt::ISODate) : QDate();
        if (d.isValid() && d.year() == year) {
            result.setMarked(d, true);
            ++good;
        } else if (++bad <= 5) {
            content.warnings << QStringLiteral("wiersz %1 pominięty").arg(lineNo);
        }
    }
    if (bad > 5)
        content.warnings << QStringLiteral("pominiętych wierszy razem: %1").arg(bad);
    if (good > 0 || bad == 0)
        content.year = result;
    else
        content.warnings << QStringLiteral("plik nie zawiera żadnego dnia roku %1, pomijam go").arg(year);
    return content;
}

std::optional<HolidayYear> loadHolidayYear(int year)
{
    const QString path = holidayFilePath(year);
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        WriteLog(QStringLiteral("Nie można odczytać kalendarza świąt %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // A calendar is a few kilobytes; anything far larger is not one.
    const QByteArray bytes = file.read(1 << 20);
    HolidayFileContent content = parseHolidayFile(bytes, year);
    if (!content.warnings.isEmpty())
        WriteLog(QStringLiteral("Uszkodzony kalendarz świąt %1: %2").arg(path, content.warnings.join(QStringLiteral("; "))));
    return content.year;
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(holidayFileText(year)) < 0 || !file.commit()) {
        const QString message = QStringLiteral("Nie można zapisać kalendarza świąt %1: %2").arg(path, file.errorString());
        WriteLog(message);
        return message;
    }
    markHolidaysChanged();
    return {};
}

bool HolidayCalendar::isHoliday(const QDate& day)
{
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
