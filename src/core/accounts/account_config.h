#pragma once

#include <QString>
#include <QStringList>

// The university's accounts for incoming payments, from the [konta] section
// of solvarenta.ini: the prefixes of the three virtual-account kinds, the
// fixed accounts of the foreign branches, the retired bank group and which
// branch gets which fixed account. A value that is missing or malformed counts
// as not configured: nothing is built from it.
struct AccountConfig {
    static constexpr int kindCount = 7;

    QString prefix[3];   // kinds 0, 1, 2: 12 digits (bank sort code and 4 digits)
    QString accountA;    // kind 3, foreign IBAN with its letters: 'CCkk dddd dddd dddd dddd dddd'
    QString accountB;    // kind 4
    QString accountC;    // kind 5
    QString accountD;    // kind 6, domestic, grouped 'kk dddd dddd dddd dddd dddd dddd'
    QString retiredGroup; // 'bbbb bbbb'
    QString branchA, branchB, branchD; // branch names (miasta.miasto)
    QString caption[kindCount];

    // Reads solvarenta.ini in the program folder.
    static AccountConfig fromSettings();

    // The prefix of a virtual kind (0, 1, 2); empty for any other kind or
    // when that prefix is not configured as 12 digits.
    QString prefixOf(int kind) const;
    // The fixed account stored for kinds 3 to 6 (A, B, C with their country
    // letters, D without); empty when not configured or another kind.
    QString fixedAccount(int kind) const;
    // The form of a fixed account that KontoStudenta returns: without the
    // country letters.
    static QString withoutCountry(const QString& account);
    // The retired bank group when it is configured as 'bbbb bbbb'; empty
    // otherwise, and then no account is cleared for lying in it.
    QString retiredGroupIfValid() const;
    // The captions of the list "Rodzaj konta", kinds 0 to 6 in order.
    QStringList captions() const;

    // Problems a clerk's administrator should know of (malformed values).
    QStringList problems() const;
};
