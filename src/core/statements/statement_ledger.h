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
    // Transfer payments within the statement's dates.
    QList<std::pair<QDate, Money>> transfers;

    // Whether a transfer of `amount` on `day` is already in the ledger: one
    // payment of that amount, or the day's transfers together (a posted line
    // with interest becomes a payment and an interest note).
    bool hasTransfer(const QDate& day, const Money& amount) const;
};

QHash<qint64, StatementLedger> loadStatementLedgers(Database& db, const QSet<qint64>& students, const QDate& from, const QDate& to);

// Titles an untitled charge "Czesne", unless someone titled it meanwhile.
void titleCharge(Database& db, qint64 charge);

// Lowers `charge` by `remainder` and adds the remainder as a new charge of
// the student, in one transaction and only while the charge still has the
// amount read and is unpaid. The new charge's id; 0 when the charge changed
// meanwhile and nothing was written.
qint64 splitStatementCharge(Database& db, qint64 studentId, const ProposalCharge& charge, const Money& remainder);

// The statement's row in `Wyciagi`, found by its date or added.
qint64 statementRegisterRow(Database& db, const QDate& date, const QString& csv);
void setStatementValue(Database& db, qint64 row, const Money& wartosc);
