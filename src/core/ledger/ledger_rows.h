#pragma once

#include <vector>

#include "core/util/money.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class Database;

// Portable: through Qt's SQL layer, as on SQL Server; Fastest: straight from
// SQLite where the database is SQLite.
enum class RowAccess { Fastest, Portable };

// The rows of one statement of the recalculation, read by column number.
// Walking the whole register reads millions of rows, and Qt's SQL layer costs
// several times more per row than the database itself: on the embedded
// database these rows are read straight from SQLite, on SQL Server through
// the ordinary query. Both read the same SQL text and give the same values.
class LedgerRows {
public:
    virtual ~LedgerRows() = default;
    // Binds the keys to :s0, :s1, ... (Dialect::inList, or the two ends of a
    // range) and runs the statement.
    virtual void exec(const QList<qint64>& keys) = 0;
    virtual bool next() = 0;
    virtual qint64 integer(int column) = 0;
    virtual Money money(int column) = 0; // empty gives 0
    virtual QDate day(int column) = 0;   // empty gives an invalid date
    virtual bool isNull(int column) = 0;
    // As Dialect::flagFromDb reads it: empty counts as false.
    virtual bool flag(int column) = 0;
    // Text as UTF-8, valid until the next call; a null view when empty.
    virtual QByteArrayView utf8(int column) = 0;

    static std::unique_ptr<LedgerRows> prepare(Database& db, const QString& sql, RowAccess access = RowAccess::Fastest);
};

// The statement that stores a student's figures, written the same two ways.
class BalanceWriter {
public:
    virtual ~BalanceWriter() = default;
    // `saldo`, `odsetki` and `DataSalda` of one student; throws DbError.
    virtual void write(qint64 studentId, const Money& saldo, const Money& odsetki, const QDateTime& moment) = 0;
    struct Figures {
        qint64 studentId;
        Money saldo;
        Money odsetki;
    };
    // A whole group at one moment, inside the caller's transaction; a server
    // takes it in one statement instead of a round trip per student.
    virtual void writeGroup(const std::vector<Figures>& group, const QDateTime& moment)
    {
        for (const Figures& f : group)
            write(f.studentId, f.saldo, f.odsetki, moment);
    }

    static std::unique_ptr<BalanceWriter> prepare(Database& db, RowAccess access = RowAccess::Fastest);
};
