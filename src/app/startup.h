#pragma once

#include <QStringList>

// The client's start: splash, update check, login, data module, windows, main
// window; then the message loop. `arguments` without the program name.
// Returns the process exit code.
int runClient(const QStringList& arguments);

// Batch runs have no one to answer a message box: messages go to the log
// file and to standard error instead.
void sendMessagesToLog();
