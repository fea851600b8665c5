#pragma once

#include "core/util/money.h"

#include <QString>

class Database;

// The values a ledger row may hold, checked once here for every writer (the
// windows, the command-line tool, the services behind them). Each returns the
// Polish refusal, or an empty string when the value is good.
namespace LedgerValues {
// An amount of a charge or a payment: above zero, whole grosze and not
// absurdly large. `ofWhat` names it in the message ("obciążenia", "wpłaty").
QString checkAmount(const Money& amount, const QString& ofWhat);
QString checkPaymentAmount(const Money& amount);
// A currency code the table `lcid` lists: the pickers offer nothing else, and
// an amount in an unknown currency cannot be shown or printed.
QString checkCurrency(Database& db, int lcid);
// A scholarship tranche of `transze`, or 0 for the student's own money.
QString checkTranche(Database& db, qint64 idtranszy);
}
