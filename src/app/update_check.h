#pragma once

#include <QString>

// The check for a newer version before the login. It always returns: a newer
// version is written to the log, and in save-only mode downloaded and proved
// into the versions folder; problems are logged and the start goes on.
void runUpdateCheck(const QString& productId, bool all, bool onlySave, bool debug, const QString& channel);
