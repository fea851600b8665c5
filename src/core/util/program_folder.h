#pragma once

#include <QString>

// The program folder: where AccessDB, Log, swieta and the settings live. It is
// the folder of the executable unless the --home option or the SOLVARENTA_HOME
// environment variable names another (tests, packaged installs). The result
// always ends in '/'.
QString programFolder();
void setProgramFolder(const QString& folder);

// Where the program writes its own files (log tree, settings it stores): the
// program folder, or, when that is read-only (a packaged install), the user's
// data folder, said once on the terminal.
QString writableFolder();

// The user's temporary folder, always ending in '/'.
QString TempFolder();
