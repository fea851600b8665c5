#pragma once

#include "core/collection/collection_rules.h"
#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

// What the statements print of the student: the card's lines and the stored
// balance (nothing here recalculates it).
struct StatementStudent {
    qint64 id = 0;
    QString name; // as the card shows it
    QString imie, nazwisko;
    QString kierunek, specjalnosc;
    QString numerAlbumu;
    QString konto;
    QString address; // AdresZameldowania, MiastoZameldowania
    QString email;
    Money saldo;
    int lcid = 1045;
    int jakieodsetki = -1;
};

struct StatementCharge {
    qint64 id = 0;
    QString zaCo;
    QDate due;
    Money kwota;
    int lcid = 1045;
};

// One line of the statement of payments.
struct StatementPayment {
    qint64 idw = 0;
    QString zaCo;
    QDate due; // of the charge the payment settled; invalid when it settled none
    Money kwota;
    int lcid = 1045;
    QDate paid;
    bool scholarship = false;
    int lateDays = 0;
    Money interest;      // exact, four places
    QString interestText; // as printed
    QString invoiceNumber; // the invoice's number, empty when it has none
};

namespace AccountStatements {
// The student, or no value when there is none with that key. Throws DbError.
std::optional<StatementStudent> student(Database& db, qint64 id);
// "Długi...": unsettled charges due today or earlier.
QList<StatementCharge> debts(Database& db, qint64 student, const QDate& today);
// "Obciążenia...": unsettled charges due within the period.
QList<StatementCharge> upcoming(Database& db, qint64 student, const DayPeriod& period);
// "Blankiety...": as upcoming, without the charges a scholarship covers.
QList<StatementCharge> slips(Database& db, qint64 student, const DayPeriod& period);
// "Wpłaty...": every payment with its days late and interest.
QList<StatementPayment> payments(Database& db, qint64 student, int jakieodsetki);
}
