#pragma once

#include "core/accounts/account_config.h"

#include <QString>
#include <QStringList>

class Database;

// The student's account for incoming payments (`konto`, `rodzajKonta`,
// `kadd`) and the student's own account for payouts (`KontoBankowe`).
// Every operation that writes more than one column runs in one transaction.
class StudentAccounts {
public:
    StudentAccounts(Database& db, AccountConfig config, QString who);

    // The maintenance pass over the whole table: every account lying in the
    // retired bank group (only when one is configured) and every student of
    // kind 0 is set to kind 1 with an empty account. Whole-table work, so it
    // runs once per start, not for every student shown. Returns the rows changed.
    int maintainAll();

    // KontoStudenta: the same maintenance for this one student, then, when the
    // student has an album number and no account, the account of the
    // student's kind (kind 1 and the account by branch when the kind is
    // empty). Returns the account without country letters (the stored one
    // when there was one); empty when the student has no album number or the
    // account cannot be built, which is written to the logs.
    QString KontoStudenta(qint64 id);

    // "Rodzaj konta" chosen on the card: the new kind and its account, made
    // in one go. When the student has an album number and no account of that
    // kind can be built, nothing changes and the message says why. Empty
    // message on success.
    QString changeKind(qint64 id, int kind);

    // "Generuj nowe": a new extra digit (chooseKadd) and the account built
    // with it, in one go; nothing changes when the account cannot be built.
    // Empty message on success; `chosen` receives the digit.
    QString generateNewKadd(qint64 id, int* chosen = nullptr);

    // "Zmień konto": the student's payout account, regrouped. A number that
    // fails the check is stored all the same (the check only informs); one
    // longer than the column is refused. Empty message on success.
    QString setPayoutAccount(qint64 id, const QString& text);

    const AccountConfig& config() const { return config_; }

private:
    struct Row;
    Row readRow(qint64 id);
    // The maintenance for one student and the account; runs inside the caller's transaction.
    QString build(qint64 id);
    QString branchOfPlan(const QVariant& plan);
    QString virtualAccount(qint64 id, const Row& row, int kind);
    QString changeKindInTransaction(qint64 id, int kind);
    QString generateInTransaction(qint64 id, int* chosen);
    // A reason an account could not be made; writeNotes() puts each into the
    // log file and errorLog once per process.
    void note(qint64 id, const QString& text);
    void writeNotes();

    Database& db_;
    AccountConfig config_;
    QString who_;
    QStringList notes_;
};
