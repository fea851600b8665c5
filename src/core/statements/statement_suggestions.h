#pragma once

#include "core/statements/statement_line.h"

#include <QDate>
#include <QList>
#include <QSet>

class Database;

inline const QString reasonAlbumInTitle = QStringLiteral("numer albumu w tytule");
inline const QString reasonKnownSender = QStringLiteral("rachunek nadawcy przypisany wcześniej do studenta");
inline const QString reasonSenderNames = QStringLiteral("nazwisko i imiona nadawcy");

// The sender's 26-digit account at the head of the counterparty text; empty
// when the line carries none.
QString senderAccountOf(const QString& wiersz1);

// Inside a line's posting transaction: remembers that its sender paid for
// its student.
void recordSenderAccount(Database& db, const TADane& line);

// Suggests a student for each line read whole that the rules left without
// one and no earlier posting recorded: an album number in the title, a
// sender account earlier posted to exactly one student, or the sender's
// names with a middle name or in another order. A line for which the hints
// name two students gets none. The charges are proposed as for a match,
// leaving out `taken` and adding what they take; nothing is written.
void suggestStudents(Database& db, QList<TADane>& lines, QSet<qint64>& taken, const QDate& from, const QDate& to);

// Assigns the line to its suggestion's student and charges; false (the
// line unchanged) when there is none or its charges cannot take the amount.
bool acceptSuggestion(TADane& line);
