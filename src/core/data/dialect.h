#pragma once

#include "core/util/money.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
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
    // Every distinct value of an indexed text column, in order. Where the
    // database can, it seeks from value to value through the index instead
    // of reading every row: a title list over a million charges costs one
    // seek per title.
    QString distinctValues(const QString& table, const QString& column) const;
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
    // A statement whose one value changes whenever another connection commits
    // to the database, so that what was read from it may be kept until then.
    // Empty where the engine has no such cheap mark: read again every time.
    QString dataVersionSql() const;

    QVariant toDb(const Money& amount) const;
    QVariant toDb(const QDate& day) const;
    QVariant toDb(const QDateTime& moment) const;

    std::optional<Money> moneyFromDb(const QVariant& value) const;
    // A flag as stored by either database or by the shared system's text
    // columns ("True"/"False"): empty counts as false, as everywhere.
    static bool flagFromDb(const QVariant& value);
    QDate dateFromDb(const QVariant& value) const;
    QDateTime dateTimeFromDb(const QVariant& value) const;
    // A day or a moment kept as text, "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or
    // with a 'T' and fractions, read field by field. Stored dates carry no
    // time zone: a parse through local time would only cost (a look at the
    // zone files for every value) and could move a day. Invalid when the
    // text is not such a date.
    static QDate dayFromText(QByteArrayView text);
    static QDate dayFromText(QStringView text);
    static QTime timeFromText(QStringView text); // 00:00 for a day alone

    // The key of the row the query just inserted into `table`.
    qint64 lastInsertId(const QSqlDatabase& db, QSqlQuery& query, const QString& table) const;

private:
    Kind kind_;
};

// The stored text form of a moment in SQLite: "YYYY-MM-DD HH:MM:SS".
QString sqliteDateTimeText(const QDateTime& moment);
