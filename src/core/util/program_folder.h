#pragma once

#include <QString>

// The program folder: where AccessDB, Log, swieta and the settings live. It is
// the folder of the executable unless the --home option or the SOLVARENTA_HOME
// environment variable names another (tests, packaged installs). The result
// always ends in '/'.
QString programFolder();
void setProgramFolder(const QString& folder);

// The user's temporary folder, always ending in '/'.
QString TempFolder();
