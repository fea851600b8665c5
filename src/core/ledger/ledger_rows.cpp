/*
 * Implements the fast row reader and the balance writer that the recalculation uses, each in two
 * or three variants chosen by the prepare functions at the end. With RowAccess::Fastest on a
 * SQLite connection, the sqlite3 API is used directly, bypassing Query for both reading and
 * writing. Otherwise QueryRows reads through Query. For writes, PostgreSQL gets a writer that can
 * store a whole group of students in one statement, and any other database gets the per-student
 * QueryWriter. Every variant throws DbError on a failed statement.
 */
#include "core/ledger/ledger_rows.h"

#include "core/data/database.h"
#include "core/data/postgres_connection.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace {
class QueryRows : public LedgerRows {
public:
    QueryRows(Database& db, const QString& sql) : db_(db), q_(db, sql) {}
    void exec(const QList<qint64>& keys) override { q_.bindList(QStringLiteral("s"), keys).exec(); }
    bool next() override { return q_.next(); }
    qint64 integer(int column) override { return q_.value(column).toLongLong(); }
    Money money(int column) override { return q_.money(column); }
    QDate day(int column) override { return dayFromQuery(db_.dialect(), q_.raw(), column); }
    bool isNull(int column) override { return q_.value(column).isNull(); }
    bool flag(int column) override { return Dialect::flagFromDb(q_.value(column)); }
    QByteArrayView utf8(int column) override
    {
        const QVariant v = q_.value(column);
        if (v.isNull())
            return {};
        // The bytes are kept in the member so that the returned view stays valid until the next
        // utf8 call on this reader.
        text_ = v.toString().toUtf8();
        return text_;
    }

private:
    Database& db_;
    Query q_;
    QByteArray text_;
};

class SqliteRows : public LedgerRows {
public:
    SqliteRows(const Dialect& dialect, sqlite3* handle, const QString& sql) : dialect_(dialect), handle_(handle)
    {
        const QByteArray text = sql.toUtf8();
        // On failure sqlite leaves stmt_ null, and fail only resets a non-null statement. The
        // throw skips the destructor, and no statement exists to finalize.
        if (sqlite3_prepare_v2(handle_, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK)
            fail(sql);
        sql_ = sql;
    }
    ~SqliteRows() override { sqlite3_finalize(stmt_); }

    void exec(const QList<qint64>& keys) override
    {
        // Resetting first allows a new run even when the previous read was left unfinished.
        sqlite3_reset(stmt_);
        // Looking a name up is a walk over all names: do it once per statement.
        while (indexes_.size() < keys.size()) {
            // The statement must name its keys :s0, :s1 and so on in order. For example 3 keys
            // look up :s0..:s2 once, and a later run with 5 keys adds only :s3 and :s4.
            const QByteArray name = ":s" + QByteArray::number(indexes_.size());
            indexes_.append(sqlite3_bind_parameter_index(stmt_, name.constData()));
        }
        for (int i = 0; i < keys.size(); ++i)
            if (indexes_[i] == 0 || sqlite3_bind_int64(stmt_, indexes_[i], keys[i]) != SQLITE_OK)
                fail(sql_);
    }
    bool next() override
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(sql_);
        // Ends the statement's read at once rather than at the next run.
        sqlite3_reset(stmt_);
        return false;
    }
    qint64 integer(int column) override { return sqlite3_column_int64(stmt_, column); }
    Money money(int column) override
    {
        switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            // Integer columns hold Money units directly; values of other storage types go through
            // the dialect's conversion, and an unconvertible value reads as an empty Money.
            return Money::fromUnits(sqlite3_column_int64(stmt_, column));
        case SQLITE_NULL:
            return Money();
        case SQLITE_FLOAT: // written by another tool: read as the dialect reads it
            return dialect_.moneyFromDb(sqlite3_column_double(stmt_, column)).value_or(Money());
        default:
            return dialect_.moneyFromDb(QString::fromUtf8(utf8(column))).value_or(Money());
        }
    }
    QDate day(int column) override
    {
        // Whatever is not date text (empty, a number) reads as no date.
        return Dialect::dayFromText(utf8(column));
    }
    bool isNull(int column) override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    bool flag(int column) override
    {
        switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(stmt_, column) != 0;
        case SQLITE_NULL:
            return false;
        case SQLITE_FLOAT:
            return Dialect::flagFromDb(sqlite3_column_double(stmt_, column));
        default:
            return Dialect::flagFromDb(QString::fromUtf8(utf8(column)));
        }
    }
    QByteArrayView utf8(int column) override
    {
        const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        if (!s)
            return {};
        // The view points into SQLite's own buffer and is valid only until the statement steps,
        // resets or converts that column again.
        return QByteArrayView(s, sqlite3_column_bytes(stmt_, column));
    }

private:
    [[noreturn]] void fail(const QString& sql)
    {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle_));
        if (stmt_)
            sqlite3_reset(stmt_);
        // The reset leaves the statement ready for the next run; the detail text carries SQLite's
        // message and the SQL.
        throw DbError(QStringLiteral("Błąd zapytania do bazy danych."), message + QStringLiteral("\n") + sql);
    }
    const Dialect& dialect_;
    sqlite3* handle_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
    QList<int> indexes_;
};
}

namespace {
// Shared by QueryWriter and SqliteWriter, and quoted in SqliteWriter's error text.
const QString balanceUpdate = QStringLiteral("update studenci set Saldo= :s, odsetki= :o, DataSalda= :d where ID= :id");

class QueryWriter : public BalanceWriter {
public:
    explicit QueryWriter(Database& db) : db_(db), q_(db, balanceUpdate) {}
    void write(qint64 studentId, const Money& saldo, const Money& odsetki, const QDateTime& moment) override
    {
        q_.bind({{QStringLiteral("s"), saldo}, {QStringLiteral("o"), odsetki}, {QStringLiteral("d"), moment},
                 {QStringLiteral("id"), studentId}})
            .exec();
    }

private:
    Database& db_;
    Query q_;
};

// PostgreSQL: a group's figures go as three arrays unnested into one update.
// The array texts hold only keys and exact decimals the program computed.
class ServerGroupWriter : public QueryWriter {
public:
    explicit ServerGroupWriter(Database& db)
        : QueryWriter(db),
          group_(db, QStringLiteral("update studenci set Saldo= v.s, odsetki= v.o, DataSalda= :d "
                                    "from unnest(cast(:ids as bigint[]), cast(:s as numeric[]), cast(:o as numeric[])) as v(id, s, o) "
                                    "where studenci.ID= v.id"))
    {
    }
    void writeGroup(const std::vector<Figures>& group, const QDateTime& moment) override
    {
        // An empty group sends no statement.
        if (group.empty())
            return;
        QStringList ids, saldo, odsetki;
        for (const Figures& f : group) {
            // For example students 7 and 9 give the key array text {7,9}, and the amounts are
            // joined the same way in the same order. All rows of the group take the one moment
            // bound as :d.
            ids << QString::number(f.studentId);
            saldo << f.saldo.toDecimalString();
            odsetki << f.odsetki.toDecimalString();
        }
        auto array = [](const QStringList& items) { return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}'); };
        group_.bind({{QStringLiteral("d"), moment}, {QStringLiteral("ids"), array(ids)}, {QStringLiteral("s"), array(saldo)},
                     {QStringLiteral("o"), array(odsetki)}})
            .exec();
    }

private:
    Query group_;
};

// Binds the values the dialect converted, so the stored forms stay its own.
class SqliteWriter : public BalanceWriter {
public:
    SqliteWriter(Database& db, sqlite3* handle) : db_(db), handle_(handle)
    {
        const QByteArray text = balanceUpdate.toUtf8();
        if (sqlite3_prepare_v2(handle_, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK)
            fail();
        for (const char* name : {":s", ":o", ":d", ":id"})
            indexes_.append(sqlite3_bind_parameter_index(stmt_, name));
    }
    ~SqliteWriter() override { sqlite3_finalize(stmt_); }

    void write(qint64 studentId, const Money& saldo, const Money& odsetki, const QDateTime& moment) override
    {
        // Consecutive writes with the same moment reuse the converted text instead of converting
        // it again.
        if (moment != moment_) {
            moment_ = moment;
            momentText_ = db_.bindable(moment).toString().toUtf8();
        }
        sqlite3_reset(stmt_);
        bind(0, db_.bindable(saldo));
        bind(1, db_.bindable(odsetki));
        // SQLITE_STATIC makes SQLite use the buffer without copying it, which works because
        // momentText_ is a member that is unchanged until the step and is rebound on every write.
        if (sqlite3_bind_text(stmt_, indexes_[2], momentText_.constData(), int(momentText_.size()), SQLITE_STATIC) != SQLITE_OK)
            fail();
        bind(3, QVariant::fromValue<qlonglong>(studentId));
        if (sqlite3_step(stmt_) != SQLITE_DONE)
            fail();
    }

private:
    void bind(int i, const QVariant& v)
    {
        // Integers bind as int64. Everything else binds as the dialect's text, with
        // SQLITE_TRANSIENT so SQLite copies the temporary UTF-8 buffer before it is freed.
        const int rc = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                           ? sqlite3_bind_int64(stmt_, indexes_[i], v.toLongLong())
                           : sqlite3_bind_text(stmt_, indexes_[i], v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            fail();
    }
    [[noreturn]] void fail()
    {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle_));
        sqlite3_reset(stmt_);
        throw DbError(QStringLiteral("Błąd zapytania do bazy danych."), message + QStringLiteral("\n") + balanceUpdate);
    }
    Database& db_;
    sqlite3* handle_;
    sqlite3_stmt* stmt_ = nullptr;
    QList<int> indexes_;
    QDateTime moment_;
    QByteArray momentText_;
};

sqlite3* sqliteHandle(Database& db)
{
    if (!db.dialect().isSqlite())
        return nullptr;
    const QVariant handle = db.connection().driver()->handle();
    // The raw handle is returned only when the driver reports it as a sqlite3*; otherwise the
    // caller falls back to the Query-based classes.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(handle.constData());
    return nullptr;
}
}

std::unique_ptr<LedgerRows> LedgerRows::prepare(Database& db, const QString& sql, RowAccess access)
{
    // The direct SQLite reader needs both Fastest access and a SQLite handle; any other case reads
    // through Query.
    if (sqlite3* h = access == RowAccess::Fastest ? sqliteHandle(db) : nullptr)
        return std::make_unique<SqliteRows>(db.dialect(), h, sql);
    return std::make_unique<QueryRows>(db, sql);
}

std::unique_ptr<BalanceWriter> BalanceWriter::prepare(Database& db, RowAccess access)
{
    // Checked in this order: direct SQLite for Fastest access, then the group writer for
    // PostgreSQL whatever the access, else one Query update per student.
    if (sqlite3* h = access == RowAccess::Fastest ? sqliteHandle(db) : nullptr)
        return std::make_unique<SqliteWriter>(db, h);
    if (db.dialect().isPostgreSql())
        return std::make_unique<ServerGroupWriter>(db);
    return std::make_unique<QueryWriter>(db);
}
