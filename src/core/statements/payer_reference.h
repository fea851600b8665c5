#pragma once

#include <QString>
#include <optional>

// Who paid: the reference a transfer line carries, the album-number test and
// the sender's names. Functions over values only.

struct PayerReference {
    QString reference; // album number, student id or external id, as text
    int kadd = 0;      // the student's extra digit read from a virtual account
    // The beneficiary's whole 26-digit virtual account when the line prints
    // it in full; matched against the stored accounts before anything else.
    QString account;
};

// New layout: the virtual account after "Rachunek wirtualny:" or "Na
// rachunek wirtualny:" in the counterparty text. Old layout: the title's
// text after "ID=" up to the next space.
//
// A whole account is read back by its last eight digits (the extra digit and
// the album number padded to seven), whichever label precedes it: reading
// only the last group of four of the shorter label would turn album 12345
// into 2345, another student's number. Text too short or broken for a whole
// account is read at the fixed places the bank prints the groups in.
PayerReference payerReference(const QString& wiersz1, const QString& wiersz2, bool newLayout);

// The integer value of a reference that is digits only, else 0.
qint64 albumNumberOf(const QString& reference);

// Whether a text names a number the way clerks and students write album
// numbers ("Nr albumu: 12345", "czesne 12345"): the number found, if any.
std::optional<qint64> albumToken(const QString& text);

// The sender's first two words after the 26-digit account and its space,
// upper-cased; the second is empty unless another word follows it.
struct SenderNames {
    QString first;
    QString second;
};
SenderNames senderNames(const QString& wiersz1);
