#pragma once

#include <QString>

struct sqlite3;

// Registers on one SQLite connection what the system's SQL expects of a
// server: year(), month(), day(), getdate(), len(), Polish-aware upper(),
// lower() and case-insensitive LIKE, and the collation PL (Polish alphabet,
// case-insensitive) that the schema puts on text columns.
void registerSqliteFunctions(sqlite3* handle);

// Polish alphabetical comparison, case-insensitive ("Ł" between "L" and "M").
int comparePolish(const QString& a, const QString& b);

// SQL Server's LIKE, case-insensitive with Polish letters: % and _ wildcards
// and an optional escape character.
bool likeMatches(const QString& pattern, const QString& text, QChar escape = QChar());
