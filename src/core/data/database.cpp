#include "core/data/database.h"

#include "core/data/sqlite_functions.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

namespace {
QAtomicInt connectionCounter;

QString nextConnectionName()
{
    return QStringLiteral("solvarenta-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
}

QVariant toVariant(const Dialect& d, const SqlValue& v);
}

QVariant Database::bindable(const SqlValue& value) const
{
    return toVariant(dialect_, value);
}

namespace {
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

// Reads the 16-byte header: a file that is there but is not SQLite must not
// be touched, let alone turned into a database.
bool isSqliteFileOrEmpty(const QString& path)
{
    QFile f(path);
    if (!f.exists() || f.size() == 0)
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return true; // the open below reports it
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}
}

// ---- Query ------------------------------------------------------------------

Query::Query(Database& db, const QString& sql) : db_(db), q_(db.connection()), sql_(sql)
{
    q_.setForwardOnly(true);
    q_.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q_.prepare(sql))
        throw DbError(QStringLiteral("Błąd zapytania do bazy danych."), q_.lastError().text() + QStringLiteral("\n") + sql);
}

Query& Query::bind(const QString& name, const SqlValue& value)
{
    q_.bindValue(QLatin1Char(':') + name, toVariant(db_.dialect(), value));
    return *this;
}

Query& Query::bind(SqlParams params)
{
    for (const SqlParam& p : params)
        bind(p.name, p.value);
    return *this;
}

Query& Query::bindList(const QString& name, const QList<qint64>& values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(name + QString::number(i), values[i]);
    return *this;
}

Query& Query::exec()
{
    if (!q_.exec())
        throw DbError(QStringLiteral("Błąd zapytania do bazy danych."), q_.lastError().text() + QStringLiteral("\n") + sql_);
    return *this;
}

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

Money Query::money(const QString& column) const
{
    return optionalMoney(column).value_or(Money());
}

std::optional<Money> Query::optionalMoney(const QString& column) const
{
    return db_.dialect().moneyFromDb(value(column));
}

Money Query::money(int column) const
{
    return db_.dialect().moneyFromDb(q_.value(column)).value_or(Money());
}

QDate Query::date(const QString& column) const
{
    return db_.dialect().dateFromDb(value(column));
}

QDateTime Query::dateTime(const QString& column) const
{
    return db_.dialect().dateTimeFromDb(value(column));
}

qint64 Query::lastInsertId(const QString& table)
{
    return db_.dialect().lastInsertId(db_.connection(), q_, table);
}

// ---- Database ---------------------------------------------------------------

Database::Database(QSqlDatabase db, Dialect dialect, ConnectionSettings settings)
    : db_(std::move(db)), dialect_(dialect), settings_(std::move(settings))
{
}

Database::~Database()
{
    const QString name = db_.connectionName();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

std::unique_ptr<Database> Database::openSqlite(const QString& file, bool create)
{
    ConnectionSettings settings;
    settings.kind = ConnectionSettings::Kind::Sqlite;
    settings.dataSource = file;
    settings.connectionString = QStringLiteral("Provider Name=SQLite;Data Source=") + file + QStringLiteral(";Authentication=Windows;");
    if (!create && !QFileInfo::exists(file))
        throw DbError(QStringLiteral("Plik bazy danych nie istnieje: %1").arg(file));
    return open(settings);
}

std::unique_ptr<Database> Database::open(const ConnectionSettings& settings)
{
    const QString name = nextConnectionName();
    if (settings.kind == ConnectionSettings::Kind::Sqlite) {
        const QString& file = settings.dataSource;
        if (!isSqliteFileOrEmpty(file))
            throw DbError(QStringLiteral("Plik %1 nie jest bazą danych programu.").arg(file));
        const QFileInfo info(file);
        if (info.exists() && !info.isWritable())
            throw DbError(QStringLiteral("Plik bazy danych %1 jest tylko do odczytu.").arg(file));
        QDir().mkpath(info.absolutePath());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Several workstations may share the file: wait for a writer instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            const QString detail = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(QStringLiteral("Nie można otworzyć pliku bazy danych %1.").arg(file), detail);
        }
        auto* handle = *static_cast<sqlite3**>(db.driver()->handle().data());
        registerSqliteFunctions(handle);
        std::unique_ptr<Database> result(new Database(db, Dialect(Dialect::Kind::Sqlite), settings));
        try {
            result->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            result->exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
            result->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("Nie można otworzyć pliku bazy danych %1.").arg(file), e.detail());
        }
        return result;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
    // FreeTDS on Linux, SQL Server's own driver elsewhere; TDS_Version keeps long texts whole.
    const QString driver = qEnvironmentVariable("SOLVARENTA_ODBC_DRIVER", QStringLiteral("FreeTDS"));
    QString server = settings.dataSource;
    QString port;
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
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10;SQL_ATTR_CONNECTION_TIMEOUT=80"));
    if (!db.open()) {
        const QString detail = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(QStringLiteral("Nie można połączyć się z serwerem bazy danych %1.").arg(settings.dataSource), detail);
    }
    return std::unique_ptr<Database>(new Database(db, Dialect(Dialect::Kind::SqlServer), settings));
}

int Database::exec(const QString& sql, SqlParams params)
{
    Query q(*this, sql);
    q.bind(params);
    q.exec();
    return q.numRowsAffected();
}

QVariant Database::scalar(const QString& sql, SqlParams params)
{
    Query q(*this, sql);
    q.bind(params);
    q.exec();
    return q.next() ? q.value(0) : QVariant();
}

bool Database::tableExists(const QString& table)
{
    if (dialect_.isSqlite())
        return scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name=:t collate nocase"), {{QStringLiteral("t"), table}}).toInt() > 0;
    return scalar(QStringLiteral("select count(*) from INFORMATION_SCHEMA.TABLES where TABLE_NAME=:t"), {{QStringLiteral("t"), table}}).toInt() > 0;
}
