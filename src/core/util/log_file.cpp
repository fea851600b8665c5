/*
 * Builds the path of the day's log and the bytes of one entry, and WriteLog joins the two. It
 * reads Clock::now() before locking, so a fixed clock also dates the log. Under the same mutex
 * that guards the user name, it creates the day's folders and appends the entry. logQtMessages
 * routes Qt's warnings and anything worse into WriteLog.
 */
#include "core/util/log_file.h"

#include "core/util/clock.h"
#include "core/util/polish_dates.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMutex>
#include <cstdlib>

namespace {
QMutex guard;
QString logUser;
}

void setLogUser(const QString& who)
{
    QMutexLocker lock(&guard);
    logUser = who;
}

QString logFilePath(const QString& folder, const QDate& day)
{
    return folder + QStringLiteral("Log/") + QString::number(day.year()) + QLatin1Char('/')
        + monthNameNominative(day.month()) + QLatin1Char('/') + QString::number(day.day())
        + QStringLiteral("/log.txt");
}

QByteArray logEntryBytes(const QDateTime& moment, const QString& who, const QString& message)
{
    // "hh:mm:ss, dd-mmmm-yyyy": the long month name as the Polish locale writes it alone.
    const QString stamp = moment.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(", ")
        + moment.toString(QStringLiteral("dd")) + QLatin1Char('-') + monthNameNominative(moment.date().month()).toLower()
        + QLatin1Char('-') + moment.toString(QStringLiteral("yyyy"));
    // The "\n\r" pair opens each entry rather than closing it, so a new file begins with those two
    // characters.
    const QString entry = QStringLiteral("\n\r%1: %2 (%3)").arg(stamp, who.isEmpty() ? QStringLiteral("(nie znany)") : who, message);
    QByteArray bytes;
    bytes.reserve(entry.size() * 2);
    // Each UTF-16 code unit is written low byte first: 'ł' (U+0142) gives 0x42 then 0x01.
    for (const QChar c : entry) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

void WriteLog(const QString& message)
{
    const QDateTime moment = Clock::now();
    // The user name is read inside this lock, so a concurrent setLogUser cannot tear it.
    QMutexLocker lock(&guard);
    const QString path = logFilePath(writableFolder(), moment.date());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::Append))
        return; // the log must never stop the work it records
    file.write(logEntryBytes(moment, logUser, message));
}

void logQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // A failure to log must not log again.
        static thread_local bool inside = false;
        if (inside)
            return;
        inside = true;
        // Debug and info messages are dropped; warnings, critical and fatal messages reach the
        // log.
        if (type != QtDebugMsg && type != QtInfoMsg)
            WriteLog(QStringLiteral("Qt: ") + message);
        inside = false;
        // A fatal message still ends the program, but only after it has been logged.
        if (type == QtFatalMsg)
            std::abort();
    });
}
