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
    // The student already has a transfer of this date and amount: perhaps
    // this file was posted before. No charges are proposed for it.
    bool juzWprowadzona = false;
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
    // The statement window's entry: colours and bold in simple mark-up.
    QString wpis;

    // Set by the posting once the line's transaction committed: a posting
    // run again (after a stop) skips it.
    bool wprowadzona = false;
    qint64 idw = 0;      // its payment; 0 when only an interest note or a waiting-room row was written
    qint64 idwNoty = 0;  // its interest note
    qint64 idPoczekalni = 0;
};

// The window's list entries, with the status prefix where the line was matched.
QString foundEntry(const TADane& line, const QString& prefix);
QString notFoundEntry(const TADane& line);
inline const QString prefixProposed = QStringLiteral("[OK/") + QStringLiteral("OK]");
inline const QString prefixNoCharges = QStringLiteral("[OK/") + QStringLiteral("<b>BRAK WPŁATY]</b>");
inline const QString prefixAlreadyEntered = QStringLiteral("[JUŻ WPROWADZONA?]");
