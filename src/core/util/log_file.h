#pragma once

#include <QDateTime>
#include <QString>

// The daily operation log: Log/<year>/<month name>/<day>/log.txt under the
// program folder, UTF-16LE without a byte-order mark, one entry appended whole
// per call. The user shown is the one set by setLogUser(), "(nie znany)" until
// the main window knows who is logged in.
void WriteLog(const QString& message);
void setLogUser(const QString& who);
// Qt's own warnings (a driver's "database not open", its SQL) go to the log
// file instead of the terminal, where a user reads only the program's words.
void logQtMessages();

// The path of the day's log file and the bytes of one entry; WriteLog is these
// two put together, kept apart so that both can be checked.
QString logFilePath(const QString& programFolder, const QDate& day);
QByteArray logEntryBytes(const QDateTime& moment, const QString& who, const QString& message);
