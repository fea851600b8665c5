#pragma once

#include "core/data/db_error.h"

#include <QString>
#include <optional>

class Database;

// Why a database operation failed, in the user's words, when the cause lies
// around the database rather than in the statement: the server's connection
// lost, its disk or the file's full, the file unwritable. Such a failure
// meets every following row too, so a walk stops at it and says it once;
// the driver's own text belongs in the log. No value for any other failure.
std::optional<QString> environmentFailure(const DbError& e);
// The same, also telling a server connection the driver has closed, whose
// failures carry no text of their own.
std::optional<QString> environmentFailure(Database& db, const DbError& e);

// The failure as a user is told it: the environment's cause, or the error's
// own Polish message.
QString failureCause(const DbError& e);
QString failureCause(Database& db, const DbError& e);
