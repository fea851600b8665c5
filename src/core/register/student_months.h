#pragma once

#include <QtGlobal>

class Database;

// The student's own months (`MiesiaceStudenci`): every month in which the
// student has a payment gets an open row, once. Several workstations may show
// the student at once, so the rows are added by one insert that skips months
// already there, inside a write transaction; nothing is written when no month
// is missing. Returns the number of rows added.
int ensureStudentMonths(Database& db, qint64 studentId);

// Whether the student's month is closed. A month that has several rows (made
// twice by an older client) counts as closed when any of them is.
bool studentMonthClosed(Database& db, qint64 studentId, int month, int year);
