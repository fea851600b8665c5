#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

inline const QString nieprzypisano = QStringLiteral("[Nie przypisano]");

// One transfer of a loaded statement, in file order. The review window,
// the assignment, the posting and the statement report share the list.
struct TADane {
    QString wiersz1;  // counterparty text
    QString wiersz2;  // title
    Money kwota;
    QList<qint64> ido; // charges the line settles, in the order taken
    qint64 idstudenta = 0; // 0 none, -1 the waiting room
    QString dokogo = nieprzypisano;
    QString zaco = nieprzypisano;
    QString album;
    QString Data; // booking date as the file has it

    // What the analysis read and decided.
    QDate data;
    QString kwotaTekst; // the amount as the list shows it before "zł"
    QString reference;
    int kadd = 0;
    // Why the line could not be read; such a line is never matched.
    QString blad;
    // What identifies the transfer to a later posting, with the statement's
    // account and the booking date: the bank's reference or, in a file
    // without references, the line's text and its place among equal lines.
    QString rachunek;
    QString identyfikator;
    bool referencjaBanku = false; // `identyfikator` is the bank's reference
    // The student already has a transfer of this date and amount that no
    // posted line accounts for: perhaps it was entered by hand, or this file
    // posted before. No charges are proposed for it.
    bool juzWprowadzona = false;
    // The proposed charges do not add up to the amount (the student owes
    // less than he sent): the posting refuses the line until it is assigned.
    bool niezgodna = false;
    struct Split {
        qint64 charge = 0;
        Money from;        // the charge's amount before
        Money to;          // after
        qint64 newCharge = 0; // 0 when nothing was written (a trial run)
        Money newAmount;
    };
    std::optional<Split> split;
    // The document number the line would get, in the series of its own
    // year; 0 for a line that would not be posted as it stands.
    int numer = 0;
    // For a line the rules left without a student: whom it most likely
    // pays for and why. Never posted unless accepted.
    struct Suggestion {
        qint64 student = 0;
        QString name;
        QString album;
        QString reason;
        // What the usual proposal would take; empty when the student's
        // unpaid charges cannot take the amount exactly, and then the
        // suggestion is shown but cannot be accepted as it stands.
        QList<qint64> charges;
        QString zaco;
    };
    std::optional<Suggestion> sugestia;
    // The statement window's entry: colours and bold in simple mark-up.
    QString wpis;

    // Set by the posting once the line's transaction committed, and by the
    // analysis for a line an earlier posting recorded: a posting skips it.
    bool wprowadzona = false;
    qint64 idw = 0;      // its payment; 0 when only an interest note or a waiting-room row was written
    qint64 idwNoty = 0;  // its interest note
    qint64 idPoczekalni = 0;
};

// The window's list entries, with the status prefix where the line was matched.
QString foundEntry(const TADane& line, const QString& prefix);
QString notFoundEntry(const TADane& line);
// An unmatched line with its suggestion, in its own colour.
QString suggestedEntry(const TADane& line);
inline const QString prefixProposed = QStringLiteral("[OK/") + QStringLiteral("OK]");
inline const QString prefixNoCharges = QStringLiteral("[OK/") + QStringLiteral("<b>BRAK WPŁATY]</b>");
inline const QString prefixAlreadyEntered = QStringLiteral("[JUŻ WPROWADZONA?]");
// "[OBCIĄŻENIA 300,00 zł ≠ WPŁATA]" in red: the charges proposed sum to less than the transfer.
QString prefixChargesDiffer(const Money& charges);
