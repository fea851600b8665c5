/*
 * Edits and lists the marked days of one year's holiday calendar file. Arguments are first turned
 * into an ordered list of edits, so any bad date exits with 2 before the file is read. The file is
 * then read, and a calendar built by HolidayYear::withSundays is used when no year could be read
 * from it. Any edits are applied inside updateHolidayYear. That call also receives --force and
 * fills calendar with the result that is listed.
 */
#include "cli/cli_context.h"
#include "core/ledger/holiday_calendar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// holidays YEAR [--mark DATE...] [--unmark DATE...] [--statutory] [--force]:
// lists the marked days of the year's calendar file after the changes asked
// for; the file is written only when something changed, under its lock, and
// a damaged file only with --force (the old one kept as .bak).
int commandHolidays(CliContext& context)
{
    QStringList args = context.args;
    bool ok = false;
    // The year must be the first argument, between 1900 and 2999. takeFirst leaves only options
    // and dates in args.
    const int year = args.isEmpty() ? 0 : args.takeFirst().toInt(&ok);
    if (!ok || year < 1900 || year > 2999) {
        err() << "Użycie: holidays ROK [--mark RRRR-MM-DD...] [--unmark RRRR-MM-DD...] [--statutory] [--force]\n";
        return 2;
    }
    struct Edit {
        enum { Mark, Unmark, Statutory } what;
        QDate day;
    };
    QList<Edit> edits;
    bool force = false;
    // --mark and --unmark set the mode for every date that follows. For example, in year 2025,
    // --mark 2025-05-02 2025-05-03 --unmark 2025-12-24 queues two marks and one unmark, in that
    // order.
    enum { None, Mark, Unmark } mode = None;
    for (const QString& a : args) {
        if (a == QLatin1String("--mark")) {
            mode = Mark;
        } else if (a == QLatin1String("--unmark")) {
            mode = Unmark;
        } else if (a == QLatin1String("--statutory")) {
            // --statutory is queued at its position and resets the mode, so a date right after it
            // is rejected.
            edits.append(Edit{Edit::Statutory, {}});
            mode = None;
        } else if (a == QLatin1String("--force")) {
            force = true;
        } else {
            const QDate d = QDate::fromString(a, Qt::ISODate);
            // A date from another year is refused, as is a date before any --mark or --unmark.
            if (mode == None || !d.isValid() || d.year() != year) {
                err() << "Nieprawidłowy dzień " << a << " (oczekiwano RRRR-MM-DD z roku " << year << ")\n";
                return 2;
            }
            edits.append(Edit{mode == Mark ? Edit::Mark : Edit::Unmark, d});
        }
    }

    const HolidayFileRead read = readHolidayFile(year);
    if (read.state == HolidayFileRead::State::Damaged)
        err() << "Kalendarz świąt " << holidayFilePath(year) << ": " << read.warnings.join(QStringLiteral("; ")) << "\n";
    HolidayYear calendar = read.year.value_or(HolidayYear::withSundays(year));
    if (!edits.isEmpty()) {
        const bool existed = read.state != HolidayFileRead::State::Missing;
        const QString failure = updateHolidayYear(
            year,
            [&](HolidayYear& days) {
                const HolidayYear before = days;
                for (const Edit& e : edits) {
                    if (e.what == Edit::Statutory)
                        days.markStatutory();
                    else
                        days.setMarked(e.day, e.what == Edit::Mark);
                }
                // Returning true asks for a write. That happens when the edits changed a day, or
                // when the file was missing, so it is created even if the edits left every day as
                // it was.
                return !(days == before) || !existed;
            },
            force, &calendar);
        if (!failure.isEmpty()) {
            // When the refusal is about a damaged file, the message adds a hint to use --force.
            err() << failure << (isDamagedCalendarRefusal(failure) ? " Użyj --force, aby go zastąpić." : "") << "\n";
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
        // Without edits, a damaged file still makes the exit code 1 after listing what could be
        // read.
        return edits.isEmpty() && read.state == HolidayFileRead::State::Damaged ? 1 : 0;
    }
    for (const QDate& d : days)
        out() << d.toString(Qt::ISODate) << "\n";
    // What was listed is not the whole file's content.
    return edits.isEmpty() && read.state == HolidayFileRead::State::Damaged ? 1 : 0;
}
