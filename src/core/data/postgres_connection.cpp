#include "core/data/postgres_connection.h"

#include "core/data/data_link.h"
#include "core/data/database.h"
#include "core/data/dialect.h"
#include "core/data/schema.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTimeZone>
#include <libpq-fe.h>

namespace {
// libpq's and the server's texts for the failures a clerk can mend.
QString openFailureMessage(const ConnectionSettings& settings, const QString& detail)
{
    if (detail.contains(QStringLiteral("password authentication failed")) || detail.contains(QStringLiteral("authentication failed"))
        || detail.contains(QStringLiteral("no pg_hba.conf entry")) || detail.contains(QStringLiteral("role \"")))
        return QStringLiteral("Serwer bazy danych %1 odmówił logowania użytkownika %2.")
            .arg(settings.dataSource, settings.userId.isEmpty() ? QStringLiteral("(konto systemowe)") : settings.userId);
    if (detail.contains(QStringLiteral("database \"")) && detail.contains(QStringLiteral("does not exist")))
        return QStringLiteral("Baza danych %1 nie istnieje na serwerze %2.").arg(settings.initialCatalog, settings.dataSource);
    return QStringLiteral("Nie można połączyć się z serwerem bazy danych %1.").arg(settings.dataSource);
}

bool isThisComputer(const QString& host)
{
    static const QStringList local = {QStringLiteral("localhost"), QStringLiteral("."), QStringLiteral("(local)")};
    return host.isEmpty() || local.contains(host, Qt::CaseInsensitive);
}
}

QString postgreSqlVersionProblem(int versionNumber)
{
    if (versionNumber >= minimumPostgreSqlVersion)
        return {};
    return QStringLiteral("Serwer PostgreSQL w wersji %1.%2 jest za stary: program wymaga wersji %3 lub nowszej.")
        .arg(versionNumber / 10000)
        .arg(versionNumber % 10000 / 100 + versionNumber % 100)
        .arg(minimumPostgreSqlVersion / 10000);
}

namespace {
// libpq prints what the server says outside any query (a server going down:
// "FATAL: terminating connection ...") straight onto the terminal; it goes
// to the log file, and the failure it announces is told by the work that
// meets it.
void logServerNotices(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return;
    auto* connection = *static_cast<PGconn* const*>(handle.constData());
    if (!connection)
        return;
    PQsetNoticeProcessor(
        connection, [](void*, const char* message) { WriteLog(QStringLiteral("PostgreSQL: ") + QString::fromUtf8(message).trimmed()); },
        nullptr);
}
}

std::unique_ptr<Database> openPostgreSql(const ConnectionSettings& settings, const QString& connectionName)
{
    QString host = settings.dataSource.section(QLatin1Char(','), 0, 0).trimmed();
    const QString port = settings.dataSource.section(QLatin1Char(','), 1).trimmed();
    const bool integrated = !settings.serverAuthentication;
    if (settings.initialCatalog.isEmpty())
        throw DbError(QStringLiteral("Plik połączenia z bazą danych nie podaje bazy danych (\"Initial Catalog\")."));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid()) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(QStringLiteral("Brak sterownika bazy danych PostgreSQL (QPSQL)."));
    }
    // The computer's own account logs in over the local socket, where the
    // server can tell who is asking.
    if (integrated && isThisComputer(host))
        host.clear();
    if (!host.isEmpty())
        db.setHostName(host);
    if (!port.isEmpty())
        db.setPort(port.toInt());
    db.setDatabaseName(settings.initialCatalog);
    if (!settings.userId.isEmpty())
        db.setUserName(settings.userId);
    if (!integrated)
        db.setPassword(settings.password);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=Lorvetika"));
    if (!db.open()) {
        const QString detail = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(openFailureMessage(settings, detail), detail);
    }
    logServerNotices(db);

    auto result = std::make_unique<Database>(db, Dialect(Dialect::Kind::PostgreSql), settings);
    const QString tooOld = postgreSqlVersionProblem(result->scalar(QStringLiteral("show server_version_num")).toInt());
    if (!tooOld.isEmpty())
        throw DbError(tooOld);
    // A newer program's database is refused before this one writes anything.
    if (result->tableExists(QStringLiteral("SchemaVersion")))
        refuseNewerSchema(result->scalar(QStringLiteral("select max(version) from SchemaVersion")).toInt());
    // The same wait for another user's lock as the SQL Server connection's;
    // the server's notices are no message for a clerk.
    result->exec(QStringLiteral("set lock_timeout = 80000"));
    result->exec(QStringLiteral("set client_min_messages = warning"));
    // getdate() is the workstation's wall-clock time, as the embedded
    // database answers it, and the fixed day of the tool and the tests.
    try {
        result->exec(QStringLiteral("select set_config('TimeZone', :z, false)"),
                     {{QStringLiteral("z"), QString::fromLatin1(QTimeZone::systemTimeZoneId())}});
    } catch (const DbError&) {
        // A zone name the server does not know leaves the server's zone.
    }
    if (Clock::isFixed())
        result->exec(QStringLiteral("select set_config('solvarenta.teraz', :t, false)"), {{QStringLiteral("t"), Clock::now()}});
    return result;
}

QDate dayFromQuery(const Dialect& dialect, const QSqlQuery& query, int column)
{
    if (dialect.kind() == Dialect::Kind::PostgreSql) {
        // Rows here are fetched whole (a streamed result holds one at a time).
        const int row = query.at();
        const QVariant handle = query.result() && !query.isForwardOnly() && row >= 0 ? query.result()->handle() : QVariant();
        // The driver declares PGresult*; Qt names the type as the compiler
        // spells it, through the typedef.
        const QByteArrayView type(handle.typeName());
        if (type == "pg_result*" || type == "PGresult*") {
            const PGresult* result = *static_cast<PGresult* const*>(handle.constData());
            if (result && column >= 0 && column < PQnfields(result) && row < PQntuples(result)) {
                if (PQgetisnull(result, row, column))
                    return {};
                const QDate day = Dialect::dayFromText(QByteArrayView(PQgetvalue(result, row, column), PQgetlength(result, row, column)));
                if (day.isValid())
                    return day;
            }
        }
    }
    return dialect.dateFromDb(query.value(column));
}
