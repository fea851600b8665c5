#pragma once

class Database;

// All or nothing for ledger work that writes more than one row. The write
// lock is taken at the start (SQLite: BEGIN IMMEDIATE; PostgreSQL: the
// dialect's lock), so numbers chosen inside cannot be taken by another
// workstation before the commit. Leaving the scope
// without commit() rolls everything back.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    bool open_ = false;
};
