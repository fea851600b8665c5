#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// The accounting months: the office's months (`miesiace`), whose closing
// stops new payments, and each student's months (`MiesiaceStudenci`), whose
// closing stops number confirmation and statement assignment.

inline const QString closedMonthMessage = QStringLiteral("Nie możesz dodać wpłaty do zamkniętego miesiąca!");
inline const QString closeMonthQuestion = QStringLiteral(
    "Po wykonaniu tej operacji NIE będzisz mógł modyfikować wpłat z tego okresu.\nCzy na pewno chcesz zamknąć wybrany miesiąc?");
inline const QString monthAlreadyClosedLabel = QStringLiteral("Wybrany miesiąc jest już zamknięty!");

struct OfficeMonth {
    qint64 idm = 0;
    int miesiac = 0;
    int rok = 0;
    bool zamkniety = false;
    Money sumag, sumap, sumak; // cash, transfers, compensations
};

// A month without a row is open. Several rows of one month (made twice by an
// older client) count as closed when any of them is.
bool officeMonthClosed(Database& db, int year, int month);
// Adds the open row of the month when it has none, under the months' lock of
// the caller's transaction, so that two workstations never make twins.
void ensureOfficeMonth(Database& db, int year, int month);
void ensureStudentMonth(Database& db, qint64 studentId, int year, int month);

// Rebuilds the year: a row for every month with a payment (existing rows
// keep their closing) and every row's sums taken whole from the payments of
// the invoices and interest notes, so that deleted payments leave nothing.
// One transaction. Returns the year's rows, newest month first.
QList<OfficeMonth> rebuildOfficeMonths(Database& db, int year);
QList<OfficeMonth> officeMonths(Database& db, int year);
// Closes or opens the month (a month without a row gets one).
void setOfficeMonthClosed(Database& db, int year, int month, bool closed);

struct StudentMonth {
    qint64 idms = 0;
    int miesiac = 0;
    int rok = 0;
    bool zamkniety = false;
};
// Newest first.
QList<StudentMonth> studentMonths(Database& db, qint64 studentId);
// Closes or opens the student's month and writes "Zamknięcie miesiąca" or
// "Otworzenie miesiąca" into the student's history; false when the student
// has no such month. One transaction.
bool setStudentMonthClosed(Database& db, const QString& who, qint64 studentId, int year, int month, bool closed);
// Closes every open month of the student, each with its history entry;
// returns how many.
int closeAllStudentMonths(Database& db, const QString& who, qint64 studentId);

// "Styczeń" ... "Grudzień".
QString monthName(int month);

// A student event of the payments and months (`historia`), inside the
// caller's transaction.
void writeLedgerEvent(Database& db, const QString& who, qint64 studentId, const QString& zdarzenie);
