#include "core/data/database.h"

#include "core/data/postgres_connection.h"
#include "core/data/schema.h"
#include "core/data/sqlite_functions.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

namespace {
// Shared by every thread that opens a connection; Qt keys connections by name across the whole
// process, so each open needs a fresh one: "solvarenta-0", then "solvarenta-1", and so on.
QAtomicInt connectionCounter;

QString nextConnectionName()
{
    return QStringLiteral("solvarenta-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
}

// Declared early so that bindable, just below, can use it before its definition.
QVariant toVariant(const Dialect& d, const SqlValue& v);
}

QVariant Database::bindable(const SqlValue& value) const
{
    return toVariant(dialect_, value);
}

namespace {
// Turns each variant alternative into what the driver binds: an empty value becomes a null
// QVariant of string type, a bool becomes the integer 1 or 0, money and dates go through the
// dialect, and double and QString pass through unchanged.
QVariant toVariant(const Dialect& d, const SqlValue& v)
{
    return std::visit(
        [&d](const auto& x) -> QVariant {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QVariant(QMetaType::fromType<QString>());
            else if constexpr (std::is_same_v<T, qint64>)
                return QVariant::fromValue<qlonglong>(x);
            else if constexpr (std::is_same_v<T, bool>)
                return QVariant(x ? 1 : 0);
            else if constexpr (std::is_same_v<T, Money> || std::is_same_v<T, QDate> || std::is_same_v<T, QDateTime>)
                return d.toDb(x);
            else
                return QVariant(x);
        },
        v.value);
}

// The native code arrives as text, so it is compared as text; only these two codes make
// setSqliteJournal retry, and any other error fails at once.
bool sqliteBusy(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6"); // SQLITE_BUSY, SQLITE_LOCKED
}

// WAL keeps its index in shared memory, which a network share cannot give
// several computers; SQLite would then lose or corrupt writes silently.
bool onNetworkFileSystem(const QString& folder)
{
    // Types are compared exactly after lowering the case, so a file system whose type is not in
    // this list counts as local.
    const QByteArray type = QStorageInfo(folder).fileSystemType().toLower();
    static const char* const network[] = {"nfs", "nfs4", "cifs", "smb", "smbfs", "smb2", "smb3", "ncpfs", "afs",
                                          "9p", "fuse.sshfs", "sshfs", "davfs", "fuse.davfs2", "glusterfs", "ceph", "lustre"};
    for (const char* t : network)
        if (type == t)
            return true;
    return false;
}
}

// ---- Query ------------------------------------------------------------------

Query::Query(Database& db, const QString& sql) : db_(db), q_(db.connection()), sql_(sql)
{
    // With forward-only rows, next() can only move forward and earlier rows cannot be revisited.
    q_.setForwardOnly(db.dialect().streamsRows());
    // HighPrecision makes the driver return numbers as strings, so money is not rounded through a
    // double before the dialect reads it.
    q_.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The dialect's translation is what gets prepared; the error still shows the caller's original
    // SQL.
    if (!q_.prepare(db.dialect().nativeSql(sql)))
        throw DbError(QStringLiteral("Błąd zapytania do bazy danych."), q_.lastError().text() + QStringLiteral("\n") + sql);
}

Query& Query::bind(const QString& name, const SqlValue& value)
{
    // Callers give the name without its colon: "d" binds ":d".
    q_.bindValue(QLatin1Char(':') + name, toVariant(db_.dialect(), value));
    return *this;
}

Query& Query::bind(SqlParams params)
{
    for (const SqlParam& p : params)
        bind(p.name, p.value);
    return *this;
}

// For name "ids" and values {7, 9} this binds :ids0=7 and :ids1=9; an empty list binds nothing.
Query& Query::bindList(const QString& name, const QList<qint64>& values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(name + QString::number(i), values[i]);
    return *this;
}

Query& Query::exec()
{
    // The native error code travels with the DbError, so callers can tell failures apart by cause
    // and not only by text.
    if (!q_.exec())
        throw DbError(QStringLiteral("Błąd zapytania do bazy danych."), q_.lastError().text() + QStringLiteral("\n") + sql_,
                      q_.lastError().nativeErrorCode());
    return *this;
}

// columns_ and record_ are mutable so that const readers can fill the cache; a name missing from
// the result throws with that name and the SQL.
int Query::column(const QString& name) const
{
    // The names asked for are the caller's few literals: an exact match of
    // one asked before answers without touching the result's columns.
    for (const auto& [asked, index] : columns_)
        if (asked == name)
            return index;
    // The same statement gives the same columns on every run.
    if (record_.isEmpty())
        record_ = q_.record();
    const int i = record_.indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("Błąd zapytania do bazy danych."), QStringLiteral("brak kolumny ") + name + QStringLiteral("\n") + sql_);
    columns_.emplace_back(name, i);
    return i;
}

QVariant Query::value(const QString& column) const
{
    return q_.value(this->column(column));
}

bool Query::isNull(const QString& column) const
{
    return value(column).isNull();
}

QString Query::text(const QString& column) const
{
    return value(column).toString();
}

// Both NULL and a value that does not convert give whenEmpty: NULL with the default gives 0, and
// the text "abc" gives whenEmpty as well.
int Query::toInt(const QString& column, int whenEmpty) const
{
    const QVariant v = value(column);
    bool ok = false;
    const int i = v.toInt(&ok);
    return v.isNull() || !ok ? whenEmpty : i;
}

qint64 Query::toInt64(const QString& column, qint64 whenEmpty) const
{
    const QVariant v = value(column);
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    return v.isNull() || !ok ? whenEmpty : i;
}

double Query::toDouble(const QString& column) const
{
    return value(column).toDouble();
}

bool Query::flag(const QString& column) const
{
    return Dialect::flagFromDb(value(column));
}

// A NULL column gives a zero Money, because value_or supplies the default.
Money Query::money(const QString& column) const
{
    return optionalMoney(column).value_or(Money());
}

std::optional<Money> Query::optionalMoney(const QString& column) const
{
    return db_.dialect().moneyFromDb(value(column));
}

// Reads by position, with no name lookup at all.
Money Query::money(int column) const
{
    return db_.dialect().moneyFromDb(q_.value(column)).value_or(Money());
}

// dayFromQuery gets the query and the column index rather than a QVariant, so the dialect can read
// the day in its own way.
QDate Query::date(const QString& column) const
{
    return dayFromQuery(db_.dialect(), q_, this->column(column));
}

QDateTime Query::dateTime(const QString& column) const
{
    return db_.dialect().dateTimeFromDb(value(column));
}

// The insert must have returned a row whose first column is not NULL; otherwise this throws. Only
// the first row is read.
qint64 Query::insertedKey()
{
    if (!q_.isSelect() || !q_.next() || q_.value(0).isNull())
        throw DbError(QStringLiteral("Nie można odczytać klucza nowego wiersza."), q_.lastError().text() + QStringLiteral("\n") + sql_);
    const qint64 key = q_.value(0).toLongLong();
    // The row is written; an unfinished statement would keep SQLite from committing.
    q_.finish();
    return key;
}

// ---- Database ---------------------------------------------------------------

Database::Database(QSqlDatabase db, Dialect dialect, ConnectionSettings settings)
    : db_(std::move(db)), dialect_(dialect), settings_(std::move(settings))
{
}

// The handle in db_ is dropped before removeDatabase, because Qt expects no QSqlDatabase copy to
// refer to a connection when it is removed.
Database::~Database()
{
    const QString name = db_.connectionName();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

// The connection string is built in the same "Provider Name=..." form that the data-link rules
// produce.
std::unique_ptr<Database> Database::openSqlite(const QString& file, bool create)
{
    ConnectionSettings settings;
    settings.kind = ConnectionSettings::Kind::Sqlite;
    settings.dataSource = file;
    settings.connectionString = QStringLiteral("Provider Name=SQLite;Data Source=") + file + QStringLiteral(";Authentication=Windows;");
    return open(settings, create);
}

// A negative or unreadable value gives 10000 ms; 0 is accepted and means no waiting.
int sqliteBusyTimeoutMs()
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("SOLVARENTA_BUSY_TIMEOUT_MS", &ok);
    return ok && fromEnvironment >= 0 ? fromEnvironment : 10000;
}

// Only SQLite itself ever opens the file: a QFile to read its header, closed
// again, would drop this process's POSIX locks on it and let another process
// delete the WAL under a live connection. So the checks below are a stat and
// read-only statements, and a file refused keeps every byte.
std::unique_ptr<Database> Database::openSqliteFile(const ConnectionSettings& settings, bool create)
{
    const QString& file = settings.dataSource;
    const QFileInfo info(file);
    if (info.exists() && info.isDir())
        throw DbError(QStringLiteral("Plik %1 nie jest bazą danych programu.").arg(file));
    // A missing or zero-length file is refused unless `create` is set, and only then does SQLite
    // make a new one.
    if (!create && !info.exists())
        throw DbError(QStringLiteral("Plik bazy danych nie istnieje: %1").arg(file));
    if (!create && info.size() == 0)
        throw DbError(QStringLiteral("Plik bazy danych %1 jest pusty; utwórz bazę poleceniem init.").arg(file));
    if (info.exists() && !info.isWritable())
        throw DbError(QStringLiteral("Plik bazy danych %1 jest tylko do odczytu.").arg(file));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath()))
        throw DbError(QStringLiteral("Nie można utworzyć katalogu %1.").arg(info.absolutePath()));
    // Checked only after mkpath has run, so QStorageInfo looks at a folder that really exists.
    if (onNetworkFileSystem(info.absolutePath()))
        throw DbError(QStringLiteral("Plik bazy danych %1 leży na dysku sieciowym. Wbudowana baza obsługuje tylko jeden "
                                     "komputer; przy kilku stanowiskach użyj serwera bazy danych (AccessDB\\db.udl).")
                          .arg(file));

    const QString cannotOpen = QStringLiteral("Nie można otworzyć pliku bazy danych %1.").arg(file);
    const int busyMs = sqliteBusyTimeoutMs();
    const QString name = nextConnectionName();
    std::unique_ptr<Database> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Other processes of this computer may be writing: wait for them instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
        if (!db.open()) {
            const QString detail = db.lastError().text();
            // The local handle is cleared before removeDatabase for the same reason as in the
            // destructor.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(cannotOpen, detail);
        }
        // The custom functions are registered on the raw sqlite3 handle taken from the Qt driver,
        // once for each connection.
        registerSqliteFunctions(*static_cast<sqlite3**>(db.driver()->handle().data()));
        result.reset(new Database(db, Dialect(Dialect::Kind::Sqlite), ConnectionSettings(settings)));
    } // no copy of the connection outlives `result`, so a failure below removes it cleanly

    try {
        // This is the first real read from the file. A non-SQLite file fails here with "not a
        // database" and is reported as not a program database; any other error is reported as
        // cannotOpen.
        result->scalar(QStringLiteral("select count(*) from sqlite_master"));
    } catch (const DbError& e) {
        if (e.detail().contains(QLatin1String("not a database"), Qt::CaseInsensitive))
            throw DbError(QStringLiteral("Plik %1 nie jest bazą danych programu.").arg(file));
        throw DbError(cannotOpen, e.detail());
    }
    // A newer program's file is refused before anything (even the journal mode) changes.
    if (result->tableExists(QStringLiteral("SchemaVersion")))
        refuseNewerSchema(result->scalar(QStringLiteral("select max(version) from SchemaVersion")).toInt());

    // The journal is switched only after the schema check above, so a file that is refused stays
    // unchanged.
    result->setSqliteJournal(busyMs, cannotOpen);
    return result;
}

void Database::setSqliteJournal(int busyMs, const QString& cannotOpen)
{
    // Changing the journal mode takes no busy handler: several processes
    // opening a new file at once would see "database is locked", so retry
    // within the same patience as every other statement.
    QElapsedTimer waited;
    waited.start();
    QString mode;
    for (;;) {
        QSqlQuery q(db_);
        if (q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && q.next()) {
            mode = q.value(0).toString().toLower();
            break;
        }
        const QSqlError error = q.lastError();
        // The failed statement is released before sleeping so that it holds nothing while other
        // processes work.
        q = QSqlQuery();
        if (!sqliteBusy(error) || waited.elapsed() > busyMs)
            throw DbError(cannotOpen, error.text());
        // With the default 10000 ms this comes to roughly 500 attempts before the error is thrown.
        QThread::msleep(20);
    }
    if (mode != QLatin1String("wal"))
        throw DbError(QStringLiteral("Plik bazy danych %1 nie obsługuje pracy kilku programów naraz (brak pamięci "
                                     "współdzielonej dla dziennika WAL). Przenieś bazę na dysk lokalny albo użyj serwera bazy danych.")
                          .arg(settings_.dataSource));
    try {
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // A committed ledger row must survive a power cut.
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // The register outgrows the default 2 MB page cache many times over:
        // a statement's or a report's reads would go to the file page by page.
        exec(QStringLiteral("PRAGMA cache_size=-32768"));
    } catch (const DbError& e) {
        throw DbError(cannotOpen, e.detail());
    }
}

// SQLite and PostgreSQL go to their own routines; every other kind is opened as SQL Server through
// ODBC.
std::unique_ptr<Database> Database::open(const ConnectionSettings& settings, bool createSqliteFile)
{
    if (settings.kind == ConnectionSettings::Kind::Sqlite)
        return openSqliteFile(settings, createSqliteFile);
    if (settings.kind == ConnectionSettings::Kind::PostgreSql)
        return openPostgreSql(settings, nextConnectionName());

    const QString name = nextConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
    // FreeTDS on Linux, SQL Server's own driver elsewhere; TDS_Version keeps long texts whole.
    const QString driver = qEnvironmentVariable("SOLVARENTA_ODBC_DRIVER", QStringLiteral("FreeTDS"));
    QString server = settings.dataSource;
    QString port;
    // "db1, 1433" splits into server "db1" and port "1433"; everything after the first comma is
    // treated as the port.
    if (server.contains(QLatin1Char(','))) {
        port = server.section(QLatin1Char(','), 1).trimmed();
        server = server.section(QLatin1Char(','), 0, 0).trimmed();
    }
    QString odbc = QStringLiteral("DRIVER={%1};SERVER=%2;").arg(driver, server);
    if (!port.isEmpty())
        odbc += QStringLiteral("PORT=%1;").arg(port);
    if (!settings.initialCatalog.isEmpty())
        odbc += QStringLiteral("DATABASE=%1;").arg(settings.initialCatalog);
    if (settings.serverAuthentication)
        odbc += QStringLiteral("UID=%1;PWD={%2};").arg(settings.userId, QString(settings.password).replace(QLatin1Char('}'), QStringLiteral("}}")));
    else
        odbc += QStringLiteral("Trusted_Connection=yes;");
    odbc += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;APP=Lorvetika;");
    db.setDatabaseName(odbc);
    // The driver gets 10 seconds to log in and an 80-second connection timeout.
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10;SQL_ATTR_CONNECTION_TIMEOUT=80"));
    if (!db.open()) {
        const QString detail = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        // The message names the server as the settings give it; the driver's text goes into the
        // detail.
        throw DbError(QStringLiteral("Nie można połączyć się z serwerem bazy danych %1.").arg(settings.dataSource), detail);
    }
    return std::unique_ptr<Database>(new Database(db, Dialect(Dialect::Kind::SqlServer), settings));
}

namespace {
// A statement without parameters runs as it is: PostgreSQL prepares only
// queries and row changes, never schema or session statements.
QSqlQuery runDirect(Database& db, const QString& sql)
{
    QSqlQuery q(db.connection());
    // Uses the same row mode and precision as Query, so both ways of running SQL read values
    // alike.
    q.setForwardOnly(db.dialect().streamsRows());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(db.dialect().nativeSql(sql)))
        throw DbError(QStringLiteral("Błąd zapytania do bazy danych."), q.lastError().text() + QStringLiteral("\n") + sql,
                      q.lastError().nativeErrorCode());
    return q;
}
}

// Statements without parameters run directly and those with parameters are prepared; either way
// the result is the driver's count of changed rows.
int Database::exec(const QString& sql, SqlParams params)
{
    if (params.size() == 0)
        return runDirect(*this, sql).numRowsAffected();
    Query q(*this, sql);
    q.bind(params);
    q.exec();
    return q.numRowsAffected();
}

QVariant Database::scalar(const QString& sql, SqlParams params)
{
    if (params.size() == 0) {
        QSqlQuery q = runDirect(*this, sql);
        // No rows gives an invalid QVariant, which callers' toInt() turns into 0.
        return q.next() ? q.value(0) : QVariant();
    }
    Query q(*this, sql);
    q.bind(params);
    q.exec();
    return q.next() ? q.value(0) : QVariant();
}

bool Database::tableExists(const QString& table)
{
    // SQLite compares the name without regard to case, through collate nocase.
    if (dialect_.isSqlite())
        return scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name=:t collate nocase"), {{QStringLiteral("t"), table}}).toInt() > 0;
    // Looks only in the current schema, and lowercases the name to match how PostgreSQL folds
    // unquoted identifiers.
    if (dialect_.isPostgreSql())
        return scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema=current_schema() "
                                     "and table_name=lower(:t)"),
                      {{QStringLiteral("t"), table}})
                   .toInt()
            > 0;
    // SQL Server compares the name exactly as given, with no schema filter.
    return scalar(QStringLiteral("select count(*) from INFORMATION_SCHEMA.TABLES where TABLE_NAME=:t"), {{QStringLiteral("t"), table}}).toInt() > 0;
}
