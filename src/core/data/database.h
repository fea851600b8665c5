#pragma once

#include "core/data/data_link.h"
#include "core/data/db_error.h"
#include "core/data/dialect.h"
#include "core/util/money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

// How long an embedded-database statement waits for another process's write
// (SOLVARENTA_BUSY_TIMEOUT_MS, default ten seconds).
int sqliteBusyTimeoutMs();

// One value bound into SQL. Money and dates go through the dialect, so they
// cross the database boundary exactly.
struct SqlValue {
    using Value = std::variant<std::monostate, qint64, double, bool, QString, Money, QDate, QDateTime>;
    Value value;

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(int v) : value(qint64(v)) {}
    SqlValue(qint64 v) : value(v) {}
    SqlValue(double v) : value(v) {}
    SqlValue(bool v) : value(v) {}
    SqlValue(const QString& v) : value(v) {}
    SqlValue(const char* v) : value(QString::fromUtf8(v)) {}
    SqlValue(const Money& v) : value(v) {}
    SqlValue(const QDate& v) : value(v) {}
    SqlValue(const QDateTime& v) : value(v) {}
};

struct SqlParam {
    QString name; // without the colon
    SqlValue value;
};
using SqlParams = std::initializer_list<SqlParam>;

class Database;

// A prepared statement with named parameters (":ids") and typed readers.
// Errors throw DbError carrying the SQL and the driver's text.
class Query {
public:
    Query(Database& db, const QString& sql);

    Query& bind(const QString& name, const SqlValue& value);
    Query& bind(SqlParams params);
    // Binds :name0, :name1, ... written by Dialect::inList.
    Query& bindList(const QString& name, const QList<qint64>& values);
    Query& exec();

    bool next() { return q_.next(); }
    bool isNull(const QString& column) const;
    QVariant value(const QString& column) const;
    QVariant value(int column) const { return q_.value(column); }
    QString text(const QString& column) const;
    int toInt(const QString& column, int whenEmpty = 0) const;
    qint64 toInt64(const QString& column, qint64 whenEmpty = 0) const;
    double toDouble(const QString& column) const;
    // Empty counts as false, as everywhere in the system.
    bool flag(const QString& column) const;
    Money money(const QString& column) const; // empty gives 0
    std::optional<Money> optionalMoney(const QString& column) const;
    Money money(int column) const;
    QDate date(const QString& column) const;
    QDateTime dateTime(const QString& column) const;

    // The key an insert written with Dialect::returningKey() read back.
    qint64 insertedKey();
    int numRowsAffected() const { return q_.numRowsAffected(); }
    QSqlQuery& raw() { return q_; }

private:
    // The number of a named column, looked up in the result's columns once
    // per query: building them anew for every value costs more than the value.
    int column(const QString& name) const;

    Database& db_;
    QSqlQuery q_;
    QString sql_;
    mutable QSqlRecord record_;
    mutable std::vector<std::pair<QString, int>> columns_;
};

// An open connection and its dialect. The embedded database gets, on every
// connection, the server functions the system's SQL uses and Polish-aware
// case folding; PostgreSQL gets them from the schema; so that one SQL text
// serves every database.
class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens what the settings name. Throws DbError with a Polish message. An
    // embedded file that is missing (or empty) is created only when
    // `createSqliteFile` is set; a file of a newer program is refused untouched.
    static std::unique_ptr<Database> open(const ConnectionSettings& settings, bool createSqliteFile = true);
    // Opens (and creates when `create` is set) an SQLite file.
    static std::unique_ptr<Database> openSqlite(const QString& file, bool create = true);

    const Dialect& dialect() const { return dialect_; }
    QSqlDatabase& connection() { return db_; }
    const ConnectionSettings& settings() const { return settings_; }

    Query query(const QString& sql) { return Query(*this, sql); }
    // Runs one statement; returns the number of rows it changed.
    int exec(const QString& sql, SqlParams params = {});
    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql, SqlParams params = {});
    bool tableExists(const QString& table);
    // The value as the driver takes it (money and dates converted by the dialect).
    QVariant bindable(const SqlValue& value) const;

    // Wraps a connection opened by one of the engine-specific routines.
    Database(QSqlDatabase db, Dialect dialect, ConnectionSettings settings);

private:
    static std::unique_ptr<Database> openSqliteFile(const ConnectionSettings& settings, bool create);
    void setSqliteJournal(int busyMs, const QString& cannotOpen);
    QSqlDatabase db_;
    Dialect dialect_;
    ConnectionSettings settings_;
};
