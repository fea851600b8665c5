#pragma once

#include <QDate>
#include <QString>

class Database;
struct StatementRegister;

// "Pokaż": a register row's stored bank page made viewable offline in the
// user's browser. The bank's pages refer to its style sheets and pictures on
// its own server; the copy refers to local files written beside it.

// The day the bank changed the look of its statement pages: pages dated up
// to it get the older style sheet.
inline const QDate statementStyleChange{2014, 10, 3};

// A page of the newer layout: every style sheet it links becomes
// "statement.css" and every picture its file name alone (the logos are
// written beside it); "iso-8859-2" and "windows-1250" become "utf-8", the
// encoding the copy is written in; everything before "<head>" gives way to a
// strict XHTML 1.0 document type and <html lang="pl">, a compatibility meta
// element follows "<head>", and the page's first two scripts go.
QString viewableNewStatementPage(const QString& page);
// A page of the older layout: references to "/gif/shared/" lose that folder.
QString viewableOldStatementPage(const QString& page);

// "statement.css" for a newer page of that day, "style.css" for an older page.
QString statementStyleSheet(const QDate& day);
QString oldStatementStyleSheet();

// Writes the row's page into `folder` (the client passes TempFolder()) as
// "wyciag" + i + ".htm", with its style sheet and the two logos, after
// deleting the earlier pages "wyciag1.htm", "wyciag2.htm", ... while they
// exist and can be deleted. Returns the page's path, or an empty text with
// the Polish reason in `error`. Throws DbError.
QString writeStatementPage(Database& db, const StatementRegister& reg, qint64 id, const QString& folder, QString* error);
