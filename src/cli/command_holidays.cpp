#include "cli/cli_context.h"
#include "core/ledger/holiday_calendar.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// holidays YEAR [--mark DATE...] [--unmark DATE...] [--statutory]: lists the
// marked days of the year's calendar file after the changes asked for; the
// file is written only when something changed.
int commandHolidays(CliContext& context)
{
    QStringList args = context.args;
    bool ok = false;
    const int year = args.isEmpty() ? 0 : args.takeFirst().toInt(&ok);
    if (!ok || year < 1900 || year > 2999) {
        err() << "Użycie: holidays ROK [--mark RRRR-MM-DD...] [--unmark RRRR-MM-DD...] [--statutory]\n";
        return 2;
    }
    const bool existed = QFileInfo::exists(holidayFilePath(year));
    HolidayYear calendar = loadOrStartHolidayYear(year);
    const HolidayYear before = calendar;
    enum { None, Mark, Unmark } mode = None;
    for (const QString& a : args) {
        if (a == QLatin1String("--mark")) {
            mode = Mark;
        } else if (a == QLatin1String("--unmark")) {
            mode = Unmark;
        } else if (a == QLatin1String("--statutory")) {
            calendar.markStatutory();
            mode = None;
        } else {
            const QDate d = QDate::fromString(a, Qt::ISODate);
            if (mode == None || !d.isValid() || d.year() != year) {
                err() << "Nieprawidłowy dzień " << a << " (oczekiwano RRRR-MM-DD z roku " << year << ")\n";
                return 2;
            }
            calendar.setMarked(d, mode == Mark);
        }
    }
    if (!(calendar == before) || (!existed && !args.isEmpty())) {
        const QString failure = saveHolidayYear(calendar);
        if (!failure.isEmpty()) {
            err() << failure << "\n";
            return 1;
        }
    }
    const QList<QDate> days = calendar.markedDays();
    if (context.json) {
        QJsonArray list;
        for (const QDate& d : days)
            list.append(d.toString(Qt::ISODate));
        out() << QJsonDocument(QJsonObject{{QStringLiteral("year"), year}, {QStringLiteral("days"), list}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
        return 0;
    }
    for (const QDate& d : days)
        out() << d.toString(Qt::ISODate) << "\n";
    return 0;
}
