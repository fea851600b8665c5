#pragma once

#include "core/ledger/recalculation.h"
#include "core/util/money.h"
#include "core/util/period.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

// The rules of the debt-collection printouts and letters, over values only.

struct DayPeriod {
    QDate from, to; // both inclusive
};
// "Obciążenia...": from the first day of this month to the last day of the
// month that holds that day plus 180 days.
DayPeriod upcomingChargesPeriod(const QDate& today);
// "Blankiety...": to the 30th of that month, or its last day when shorter.
DayPeriod transferSlipsPeriod(const QDate& today);

// An amount as the statements print it without a currency format: the
// decimals it has and no more, a comma, no grouping ("1250,5", "3,151", "0").
QString plainAmountText(const Money& amount);

// Days late of a payment on the statement of payments: 0 for charges due on
// 3 January 2005 or earlier and for payments on or before the due date.
int statementLateDays(const QDate& due, const QDate& paid);

// The interest of one payment on the statement of payments.
// `jakieodsetki` 0: 0.2 % of the charge a day; 1: the statutory rate of each
// day, from the rate periods (days no period covers before 15 December 2008
// take the rates of that time, 13.5 % and from 15 October 2005 11.5 %);
// anything else, or a scholarship payment, or no day late: 0.
Money statementInterest(int jakieodsetki, const Money& chargeAmount, const QDate& due, const QDate& paid,
                        bool scholarship, const std::vector<RatePeriod>& rates);
// "3,151 zł"; "0 zł" for charges due by 3 January 2005 or a payment not late.
QString statementInterestText(const Money& interest, const QDate& due, const QDate& paid);

// "2024\2025" for studies begun in 2024; empty without a start date.
QString academicYear(const QDate& start);

// What a letter says of one student.
struct LetterStudent {
    QString imie, nazwisko, plec, numerAlbumu, konto;
    QString adresZameldowania, miastoKor, kodKor;
    QString numerUmowy;
    QDate dataUmowy, dataRozpoczecia;
    Money saldo;
    QString trybOdmiana; // "Stacjonarne" / "Niestacjonarne"
    QString kierunek;
    QString poziom;  // the level of the plan, without the word form
    QString allCost; // the sum of the tuition charges as text, "0" when unknown
};
// The placeholder names with their values, in the order they are replaced.
// Kind 2 (the final demand) has the further forms of address and study.
using LetterValues = QList<QPair<QString, QString>>;
LetterValues letterPlaceholders(const LetterStudent& s, int kind, bool annotation, const QDate& today);
bool isWoman(const QString& plec);
