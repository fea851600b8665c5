#pragma once

#include "core/util/money.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

#include <QStringList>

// The few things that differ between SQL Server, PostgreSQL and the embedded
// SQLite database. Nowhere else does code ask which database it is on.
class Dialect {
public:
    enum class Kind { SqlServer, Sqlite, PostgreSql };
    explicit Dialect(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }
    bool isSqlite() const { return kind_ == Kind::Sqlite; }
    bool isPostgreSql() const { return kind_ == Kind::PostgreSql; }
    // The program creates and upgrades the schema (SQLite, PostgreSQL); on SQL
    // Server it belongs to the shared system.
    bool ownsSchema() const { return kind_ != Kind::SqlServer; }

    // The system's SQL text as this database reads it. PostgreSQL knows no
    // bracketed names: [plan] becomes "plan" (folded as unquoted names are,
    // so it names the same column), [E-mail] keeps its spelling; and the
    // column name do, a word it reserves, is quoted.
    QString nativeSql(const QString& sql) const;
    // Whether a read may stream its rows. PostgreSQL's driver cannot run a
    // statement while another one's rows are still streaming, and code reads
    // rows while it writes others, so there every result is fetched whole.
    bool streamsRows() const { return kind_ != Kind::PostgreSql; }
    // The insert reading back the new row's key in the same statement:
    // "returning key" (SQLite, PostgreSQL), SCOPE_IDENTITY() in the same batch
    // (SQL Server). Read it with Query::insertedKey().
    QString returningKey(const QString& insertSql, const QString& keyColumn) const;
    // What a transaction runs first so that writing transactions of every
    // workstation take turns, as SQLite's BEGIN IMMEDIATE makes them: a
    // value read inside (a number, a "still unused" check) stays true until
    // the commit. Empty where the transaction's start already does it.
    QString writeLock() const;
    // A statement (parameter :r, the resource's name) taking an exclusive lock
    // held until the transaction ends, for a document series; empty where the
    // transaction's start already took the write lock (SQLite's BEGIN
    // IMMEDIATE, PostgreSQL's writeLock()).
    QString seriesLock() const;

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

private:
    Kind kind_;
};

// The stored text form of a moment in SQLite: "YYYY-MM-DD HH:MM:SS".
QString sqliteDateTimeText(const QDateTime& moment);
