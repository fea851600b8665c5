#pragma once

#include <QString>
#include <functional>

class QWidget;
class TdaneDB;

// Plugs the student card (0, "str_stan"), the search page (1, "str_find"),
// the payers page (7, "str_platnicy") and the reports page's tab "Masowe
// zmiany" into the main window.
void registerRegisterPages();

// How the register's windows reach the rest of the client. The main window
// supplies these; the defaults keep the pages usable on their own.
namespace RegisterHooks {
// Shows the student card (page 0) on the given tab (-1 keeps the card's
// tab). Default: page 0 of the main window's page stack.
void setShowCard(std::function<void(QWidget* from, int tab)> show);
void showCard(QWidget* from, int tab);
// A double-click in another list: makes the student with that key (or the
// first with that album number) current and shows the card. False, and
// nothing changes, when there is no such student.
bool goToStudent(QWidget* from, TdaneDB& data, qint64 id, int tab = -1);
bool goToAlbum(QWidget* from, TdaneDB& data, const QString& numerAlbumu, int tab = -1);
// Whether the logged-in user holds a named right. Default: no right.
void setHasRight(std::function<bool(const QString& right)> check);
bool hasRight(const QString& right);
}

// The scholarship-only view: the search always keeps to active students and
// the card opens on "Decyzje".
inline const QString scholarshipsOnlyRight = QStringLiteral("Tylko stypendia");
