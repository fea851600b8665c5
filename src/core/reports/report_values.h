#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>

// What every report shares: sums kept apart per currency, the checks of the
// period and year a user gives, and the Polish refusal when they are wrong.
namespace Reports {

// Sums per currency code (1045 złoty, 1031 euro, ...): euro is never added to złoty.
using CurrencySums = std::map<int, Money>;

// The currency code as the shared rule reads it, as an SQL expression over a
// `lcid` column: empty or below 100 means złoty.
QString lcidExpression(const QString& column);

// The plain number text of an amount on a text report: "1234,50".
QString plainAmount(const Money& amount);
// The same with the currency's symbol: "1234,50 zł", "20,00 €".
QString amountText(const Money& amount, int lcid);
// "1234,50 zł; 20,00 €": each currency's total, złoty first; "0,00 zł"
// when there is nothing.
QString sumsText(const CurrencySums& sums);

// The period's Polish refusal, empty when it is usable: both ends given,
// the first not after the last.
QString periodProblem(const QDate& from, const QDate& to);
// A year typed by the user: four digits from 1900 on. The refusal otherwise.
struct YearInput {
    int year = 0;
    QString problem;
};
YearInput parseYear(const QString& text);

inline const QString emptyPeriodMessage = QStringLiteral("Podaj okres raportu.");
inline const QString reversedPeriodMessage = QStringLiteral("Początek okresu jest późniejszy niż jego koniec.");
}
