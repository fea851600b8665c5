#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// The rules of a charge that need no database: what a clerk may type and
// what the stored row then holds. Each check returns the Polish refusal, or
// an empty string when the value is good.
namespace ChargeRules {
// `obciazenia.ZaCo` and `ObciazeniaWzorcowe.tytul` hold at most this many characters.
constexpr int titleWidth = 250;
// Larger amounts are typing mistakes, and the server's money type has room for them all.
inline const Money largestAmount = Money::fromWhole(999'999'999) + Money::fromGrosze(99);

// "( " becomes "(" and " )" becomes ")", however many blanks were typed.
QString cleanTitle(const QString& typed);
QString checkTitle(const QString& title);

// A typed amount ("1 234,56", "1234.56"): positive, whole grosze, not absurdly large.
QString checkAmount(const Money& amount);
QString parseAmount(const QString& text, Money& amount);
// An amount as the fields show it and the history lines write it: "1234,56".
QString amountText(const Money& amount);

// A charge has fallen due (`Dodano`) when its due date is today or earlier.
bool isDue(const QDate& dataWymagalnosci, const QDate& today);

// The new pay-day of a month: the day itself, or the month's last day when
// the month is shorter. Day 1..31 only.
QString checkPayDay(int day);
QDate withPayDay(const QDate& due, int day);

// The preset due date of a new charge: the 15th of the current month.
QDate presetDueDate(const QDate& today);

// The two parts of a split. Both must be positive: a part of 0 would be a
// charge of nothing, which nobody owes and the lists would still offer.
QString checkSplit(const Money& whole, const Money& first);

// Who may edit a student's ledger: nobody while the account is settled
// (`rozliczone` true), otherwise only a user holding "Modyfikacja".
bool ledgerEditable(const QVariant& rozliczone, bool modyfikacja);
}
