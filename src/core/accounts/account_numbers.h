#pragma once

#include <QList>
#include <QString>
#include <optional>

// Polish 26-digit account numbers: check digits of ISO 7064 MOD 97-10 with
// the country code PL, the grouping they are stored and shown in, and the
// number part of a student's virtual account. Functions over values only.

// The remainder modulo 97 of a text of decimal digits, taken six digits at a
// time as the bank's own routine does; -1 when the text holds anything else.
int remainder97(const QString& digits);

// The number part of a virtual account: `kadd` (nothing when empty), "00" and
// the album number, left-padded with zeros to 12 digits. Empty when the album
// number is empty, holds anything but digits, or the part would be longer
// than 12 digits (cutting it would give another student's number).
QString virtualNumberPart(std::optional<int> kadd, const QString& numerAlbumu);

// Check digits, the 12-digit prefix and the 12-digit number: 26 digits. Empty
// when the prefix is not 12 digits or the number not 1 to 12 digits, so that
// no short or unverifiable account is ever stored.
QString NumerWirtualny(const QString& number, const QString& prefix);

// Spaces removed, then the first two characters, a space, and runs of four
// separated by single spaces (the last run may be shorter).
QString GrupujRachunek(const QString& text);

// True for a valid 26-digit domestic account number, typed with spaces
// anywhere and with or without the country letters "PL" in front. Any other
// character makes it invalid.
bool SprawdzRachunek(const QString& text);

// "Generuj nowe": the extra digit for a student whose album number the
// records with `taken` digits share (the student's own record among them):
// the first of 1 to 9 that none of them has; when all nine are taken, one
// more than the highest digit held, so that no two records of one album
// number get the same virtual account.
int chooseKadd(const QList<std::optional<int>>& taken, std::optional<int> current);
