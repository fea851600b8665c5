#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

class QSqlDatabase;
class QSqlQuery;

// The few things that differ between SQL Server and the embedded SQLite
// database. Nowhere else does code ask which database it is on.
class Dialect {
public:
    enum class Kind { SqlServer, Sqlite };
    explicit Dialect(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }
    bool isSqlite() const { return kind_ == Kind::Sqlite; }

    // "select " + top(1) + "* from t" + limit(1)
    QString top(int rows) const;
    QString limit(int rows) const;
    // Table hint for lists read without waiting on other users' writes.
    QString noLock() const;
    // The whole-day part of a date-time expression, as a date-time.
    QString dateOnly(const QString& expression) const;
    // String concatenation of two SQL expressions.
    QString concat(const QString& left, const QString& right) const;
    // ":name0, :name1, ..." for a list bound into in (...).
    static QString inList(const QString& name, int count);
    // A LIKE pattern that matches `text` literally; use with ESCAPE '\'.
    static QString escapeLike(const QString& text);
    // A condition true when `column` begins with the text given to
    // beginsWithValues(), compared as the column's collation compares. Bind
    // all three values; a database that needs fewer ignores the rest. SQLite's
    // LIKE is a registered function no index serves, so there a range on the
    // column narrows the rows first and the LIKE keeps the exact meaning.
    QString beginsWith(const QString& column, const QString& param) const;
    struct BeginsWithValues {
        QString pattern, from, to;
    };
    static BeginsWithValues beginsWithValues(const QString& text);
    // Written after a table name: makes SQLite read the table through that
    // index. Its planner knows nothing of how rows spread over the values of
    // an index unless statistics were gathered, and may pick a worse one.
    QString useIndex(const QString& index) const;

    QVariant toDb(const Money& amount) const;
    QVariant toDb(const QDate& day) const;
    QVariant toDb(const QDateTime& moment) const;

    std::optional<Money> moneyFromDb(const QVariant& value) const;
    // A flag as stored by either database or by the shared system's text
    // columns ("True"/"False"): empty counts as false, as everywhere.
    static bool flagFromDb(const QVariant& value);
    QDate dateFromDb(const QVariant& value) const;
    QDateTime dateTimeFromDb(const QVariant& value) const;

    // A statement (parameter :r, the resource's name) that takes an exclusive
    // lock held until the transaction ends; empty where the transaction's
    // start already took the write lock (SQLite's BEGIN IMMEDIATE).
    QString seriesLock() const;

    // The text an insert is prepared with: on SQL Server the same batch also
    // answers the insert's own key (SCOPE_IDENTITY()), which a separate
    // statement cannot see and @@IDENTITY would give wrongly when a trigger
    // inserts into another table.
    QString withInsertKey(const QString& sql) const;
    // The key of the row the query just inserted into `table`.
    qint64 lastInsertId(const QSqlDatabase& db, QSqlQuery& query, const QString& table) const;

private:
    Kind kind_;
};

// The stored text form of a moment in SQLite: "YYYY-MM-DD HH:MM:SS".
QString sqliteDateTimeText(const QDateTime& moment);
