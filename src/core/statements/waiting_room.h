#pragma once

#include "core/ledger/payments.h"
#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

// Money that came in but could not be placed yet, with the invoice number
// reserved for it ("Poczekalnia").
struct WaitingRoomEntry {
    qint64 id = 0;
    Money kwota;
    QDate data;
    QString txt1; // counterparty text
    QString txt2; // title
    int numer = 0;
};

class WaitingRoom {
public:
    WaitingRoom(Database& db, QString who);

    QList<WaitingRoomEntry> list();
    std::optional<WaitingRoomEntry> entry(qint64 id);

    // "Przypisz": the entry becomes the student's payment with the entry's
    // reserved number, settling `charges` (which must sum to the entry's
    // amount), in one transaction that deletes the entry first, so two
    // workstations never assign one entry. Throws PaymentRefused (nothing
    // written) or DbError. The student's balance is recalculated afterwards.
    AddedPayment assign(qint64 entryId, qint64 studentId, const QList<qint64>& charges);
    // "Usuń": frees the reserved number. False when the entry is gone.
    bool remove(qint64 entryId);

    // The text report of the entries dated `day`: one line each.
    QStringList reportLines(const QDate& day);
    static QString reportHeading(const QDate& day);

private:
    Database& db_;
    QString who_;
};
