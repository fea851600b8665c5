#pragma once

#include "core/statements/charge_proposal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <utility>

class Database;

// What a statement's analysis reads of its matched students' ledgers, read
// once per file a few hundred students a query, and the few rows it writes.
struct StatementLedger {
    // Unpaid charges and those without a title, in order of due date.
    QList<ProposalCharge> charges;
    // A payment whose invoice was issued with a payment term before the money came.
    bool zterminem = false;
    // Transfer payments within the statement's dates that no recorded
    // statement line accounts for (entered by hand, or posted before lines
    // were recorded).
    QList<std::pair<QDate, Money>> transfers;

    // How many transfers of `amount` on `day` are in the ledger: the
    // payments of that amount, or one when there is none and the day's
    // transfers together make it (a line with interest becomes a payment and
    // an interest note).
    int equalTransfers(const QDate& day, const Money& amount) const;
};

QHash<qint64, StatementLedger> loadStatementLedgers(Database& db, const QSet<qint64>& students, const QDate& from, const QDate& to);

// What a statement's charge proposal writes: untitled charges become
// "Czesne", and a charge is lowered so that a transfer covers it exactly,
// its remainder becoming a new charge of the student.
struct StatementChargeWrites {
    QList<qint64> untitled;
    struct Split {
        qint64 studentId = 0;
        // As read: the split holds only while it is unchanged and unpaid. Its
        // id may be an earlier split's provisional one.
        ProposalCharge charge;
        Money remainder;
        qint64 provisional = 0; // the id (below 0) the proposal gave the new charge
    };
    QList<Split> splits;
};

// Writes them a few hundred rows a transaction, so a statement of
// thousands of lines does not wait for a commit per split, nor holds the
// write lock from other workstations for long. The new charges' ids by
// their provisional ones; 0 for a charge that changed meanwhile (nothing
// written for it, nor for a later split of its remainder).
QHash<qint64, qint64> writeStatementCharges(Database& db, const StatementChargeWrites& writes);

// The statement's row in `Wyciagi`, found by its date or added.
qint64 statementRegisterRow(Database& db, const QDate& date, const QString& csv);
void setStatementValue(Database& db, qint64 row, const Money& wartosc);
