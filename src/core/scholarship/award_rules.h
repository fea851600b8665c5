#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>

// The pure rules of a scholarship award: which part of each tuition charge
// the awarded money covers, and the texts and dates of the award's row.
namespace AwardRules {
// One candidate charge of the working list.
struct Candidate {
    qint64 ido = 0;
    Money kwota;     // the charge's amount
    Money kwotastyp; // the part the scholarship covers
    QDate data;      // the due date
};

inline constexpr int maxMonths = 120;

// Fills `kwotastyp` of the candidates (in due-date order) for `months`
// monthly amounts `monthly` from `from`'s month: first every awarded month's
// own charges, at most `monthly` in total per month, then the rest of the
// money over the candidates in due-date order. Never more than
// months x monthly in all. Returns the total covered.
Money cover(QList<Candidate>& candidates, const Money& monthly, int months, const QDate& from);

// The award's description: the tranche's name and " od M RRRR na N miesięcy".
QString description(const QString& trancheName, const QDate& from, int months);
// The last day of the award: `from` plus `months` months less one day.
QDate lastDay(const QDate& from, int months);
// A linked charge's title: its own, a space and the tranche's name.
QString linkedTitle(const QString& title, const QString& trancheName);

// The Polish refusal of a typed monthly amount (empty: `amount` is set).
QString parseMonthly(const QString& text, Money& amount);
QString checkMonths(int months);
}
