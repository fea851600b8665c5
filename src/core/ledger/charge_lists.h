#pragma once

#include "core/ledger/charges.h"

#include <QDate>
#include <QList>
#include <QVariant>

class Database;
class WorkingDays;

// The two lists of a student's account page. Both hold only unsettled
// charges, in due-date order.
enum class ChargeListKind {
    // "Zaległości": charges whose due date, moved to the next working day, has come.
    Due,
    // "Obciążenia": every unsettled charge, whatever its due date.
    Unpaid,
};

QString chargeListCaption(ChargeListKind kind);

// Throws DbError.
QList<ChargeRow> chargeList(Database& db, qint64 studentId, ChargeListKind kind, WorkingDays& calendar, const QDate& today);

// The student's `rozliczone` as stored (empty, false or true), for the rule
// of ChargeRules::ledgerEditable; invalid when there is no such student.
QVariant accountSettled(Database& db, qint64 studentId);
