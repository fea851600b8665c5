#pragma once

#include <QDate>
#include <QString>
#include <memory>

class Database;
class Dialect;
class QSqlQuery;
struct ConnectionSettings;

// The oldest PostgreSQL the schema's features need (identity columns, ICU
// collations, trusted extensions, anycompatible functions).
constexpr int minimumPostgreSqlVersion = 130000;

// Opens a PostgreSQL server named by a data-link file through Qt's QPSQL
// driver. A text without "Password" logs in as the computer's user: over the
// local socket when the server is this computer ("localhost", ".", "(local)"
// or a socket folder), else the server's own rule for that user. Throws
// DbError with a Polish message that never carries the password.
std::unique_ptr<Database> openPostgreSql(const ConnectionSettings& settings, const QString& connectionName);

// The Polish message for a refused server version ("150004" style numbers);
// empty when the version will do.
QString postgreSqlVersionProblem(int versionNumber);

// A day from a column of the query's current row. On PostgreSQL it is read
// from the text the server sent ("2026-12-14 00:00:00"): the driver would
// make a QDateTime of it through the local time zone, which reads the zone's
// rules again for every value. Elsewhere, and for a text that is no date,
// the dialect reads the driver's value.
QDate dayFromQuery(const Dialect& dialect, const QSqlQuery& query, int column);
