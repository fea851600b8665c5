#pragma once

#include <QStringList>
#include <functional>

class QTranslator;

// The check for a newer version: product id, the All, OnlySave and Debug
// flags, the channel. It returns when no update was made.
using UpdateCheck = std::function<void(const QString& productId, bool all, bool onlySave, bool debug, const QString& channel)>;

// The client's start: splash, update check, login, data module, windows, main
// window; then the message loop. `arguments` without the program name.
// Returns the process exit code.
int runClient(const QStringList& arguments, const UpdateCheck& updateCheck);

// Batch runs have no one to answer a message box: messages go to the log
// file and to standard error instead.
void sendMessagesToLog();

// Qt's own texts (the buttons of questions, the print and file dialogs, the
// calendars' month names) in Polish: the Polish locale, and the translations
// Qt installs (qtbase_pl); false when those are missing, and the texts stay
// in English.
bool installQtTranslations(QTranslator& translator);
