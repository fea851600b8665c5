#pragma once

#include "core/util/money.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The two consistency checks of the reports page. They read only.
namespace ConsistencyChecks {

// "Spójność obciążeń": an active student lacks the tuition instalment of a
// month within 36 months from the month of his earliest due date.
struct Gap {
    qint64 ids = 0;
    QString imie, nazwisko, numeralbumu;
    QString title; // "Czesne - rata z " + month + " " + year
};
QList<Gap> gaps(Database& db);
// "Czesne - rata z 3 2025" (no leading zeros).
QString instalmentTitle(int month, int year);
// The instalments a charge title names, as year * 12 + month - 1: each
// "Czesne - rata z " (any letter case) followed by the month without a
// leading zero, one blank and the year, not followed by another digit.
QList<int> namedInstalments(const QString& chargeTitle);
inline const QString gapsTitle = QStringLiteral("Raport braków w obciążeniach");

// Payments whose amount differs from the sum of the charges they settled.
struct Mismatch {
    qint64 idw = 0;
    qint64 ids = 0;
    QString imie, nazwisko;
    Money kwota;   // the payment
    Money charges; // the charges it settled (0 when none)
};
QList<Mismatch> paymentMismatches(Database& db);
}
