#pragma once

#include <QString>
#include <QStringList>

class Database;
class TdaneDB;

// What the main window reads from the database at creation and around its
// navigation, kept out of the window.

// The second column of "select * from statusy order by idstatusu".
QStringList statusNames(Database& db);
// The second column of "select * from miasta order by miasto".
QStringList branchNames(Database& db);
// Every unpaid interest charge; the recalculation makes them again.
int deleteUnpaidInterestCharges(Database& db);
// Removes admin.exe left in AccessDB and in the program folder; a failure is
// recorded in errorLog and does not stop the start.
void removeLeftoverAdminFiles(TdaneDB& data);
