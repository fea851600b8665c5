/*
 * Brackets database work. SQLite begins with BEGIN IMMEDIATE and other drivers through the Qt
 * connection; the dialect's write lock is then taken when it has one. The destructor rolls back
 * whenever commit() did not finish.
 */
#include "core/data/transaction.h"

#include "core/data/database.h"

#include <QSqlError>

Transaction::Transaction(Database& db) : db_(db)
{
    if (db_.dialect().isSqlite()) {
        db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!db_.connection().transaction()) {
        throw DbError(QStringLiteral("Nie można rozpocząć transakcji."), db_.connection().lastError().text());
    }
    if (const QString lock = db_.dialect().writeLock(); !lock.isEmpty()) {
        try {
            db_.exec(lock);
        } catch (const DbError&) {
            db_.connection().rollback();
            throw;
        }
    }
    open_ = true;
}

Transaction::~Transaction()
{
    // Errors are swallowed because a destructor must not throw, and it may run while a DbError is
    // already unwinding.
    if (!open_)
        return;
    if (db_.dialect().isSqlite()) {
        try {
            db_.exec(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
        }
    } else {
        db_.connection().rollback();
    }
}

void Transaction::commit()
{
    if (db_.dialect().isSqlite()) {
        db_.exec(QStringLiteral("COMMIT"));
    } else if (!db_.connection().commit()) {
        throw DbError(QStringLiteral("Nie można zatwierdzić zmian w bazie danych."), db_.connection().lastError().text());
    }
    // Cleared only after a successful commit, so after a failed commit the destructor still rolls
    // back.
    open_ = false;
}
