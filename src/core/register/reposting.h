#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

class Database;

// Moving a payment from a person's older record (the archive: another
// `studenci` row with the same album number) to the current one, where it
// settles the current record's unsettled charges in due-date order.

class RepostRefused : public std::runtime_error {
public:
    explicit RepostRefused(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// One charge touched by the walk (TRecordAnalize).
struct TRecordAnalize {
    bool flag = false; // settled whole
    Money ammount;     // the part of the payment applied
    qint64 ido = 0;
};

struct RepostCharge {
    qint64 id = 0;
    Money kwota;
    QString zaco;
};
// The walk: charges in order while money is left; the last one touched may
// be settled only in part. `paymentFor` gets the titles joined by ";".
QList<TRecordAnalize> analysePayment(Money payment, const QList<RepostCharge>& charges, QString* paymentFor);

struct ArchivePayment {
    qint64 idw = 0;
    qint64 studentId = 0;
    QString imie, nazwisko, numerAlbumu, zaco;
    Money kwota;
    QDate dataZaplaty;
    int lcid = 1045; // the payment's currency, shown with its amount
};
// The other records' payments. Refuses with "Student nie posiada kont w
// archiwum!" or "Dla kont studenta w archiwum nie widnieją wpłaty!".
QList<ArchivePayment> archivePayments(Database& db, qint64 studentId);

// The student's charges, settled or not, by due date (the dialog's third list).
struct ChargeRow;
QList<ChargeRow> studentCharges(Database& db, qint64 studentId);

struct Reposted {
    qint64 newIdw = 0;
    QList<TRecordAnalize> entries;
    QString paymentFor;
};
// The whole move in one transaction: the archive payment read again inside
// it (so it cannot move twice), only charges of the payment's currency
// walked, the new payment with the archive's documents, the archive
// record's charges released, the archive payment deleted, two change-log
// rows. Throws RepostRefused or DbError; either way nothing is written.
Reposted repostPayment(Database& db, const QString& who, qint64 studentId, qint64 archiveIdw);
