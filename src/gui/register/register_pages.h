#pragma once

#include <QString>
#include <functional>

class QWidget;

// Plugs the search page (1, "str_find") and the payers page (7,
// "str_platnicy") into the main window.
void registerRegisterPages();

// How the register's windows reach the rest of the client. The main window
// supplies these; the defaults keep the pages usable on their own.
namespace RegisterHooks {
// Shows the student card (page 0) on the given tab. Default: page 0 of the
// main window's page stack.
void setShowCard(std::function<void(QWidget* from, int tab)> show);
void showCard(QWidget* from, int tab);
// Whether the logged-in user holds a named right. Default: no right.
void setHasRight(std::function<bool(const QString& right)> check);
bool hasRight(const QString& right);
}

// The scholarship-only view: the search always keeps to active students and
// the card opens on "Decyzje".
inline const QString scholarshipsOnlyRight = QStringLiteral("Tylko stypendia");
