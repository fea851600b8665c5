#pragma once

#include <QDate>

class Database;
struct TADane;

// "Inne": the line is not a student's money; it is kept with the statement's
// date among the account's other credits and leaves the statement's list.
void addOtherTransaction(Database& db, const QDate& statementDate, const TADane& line);
