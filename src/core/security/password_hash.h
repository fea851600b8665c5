#pragma once

#include <QString>

// The stored form of a password: MD5 of the UTF-8 text, in Base64 (24
// characters). The users table is shared with the university's other
// programs, so this format must not change.
QString getMd5HashString(const QString& value);

// Compares two stored hashes without stopping at the first difference, so the
// time taken tells nothing about how much of a guess was right.
bool sameHash(const QString& a, const QString& b);

// At least 7 characters, a digit 0-9 and a letter A-Z or a-z (Polish letters
// do not count as letters here).
bool passwordMeetsRule(const QString& password);
