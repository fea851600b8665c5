#pragma once

#include <QString>

class Database;

// Appends one row to `errorLog`: who, the message, when and the error's class.
// Never throws: a failure to record a failure is written to the log file.
void SaveErrorLog(Database& db, const QString& message, const QString& className, const QString& who);
