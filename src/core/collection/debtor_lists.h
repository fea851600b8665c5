#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// "Raport windykacji" and "Lista archiwum finansowe". Each run reads its
// rows with one statement into memory: nothing is shared between users, so
// two clerks printing at once each get their own list.
namespace DebtorLists {
enum class Filter {
    MaxBalance,  // "Dla salda <=": balance at most minus the amount
    NonNegative, // "Dla salda >= 0 zł"
    Tranche,     // "Dłużncy stypendialni z transzy": a debt and a scholarship of the tranche
};
struct Row {
    qint64 id = 0;
    QString imie, nazwisko, numerAlbumu;
    Money saldo;
};
// Active students (status 0) by surname, without those kept off the list:
// `niedrukuj` ticked and `data` empty or after `now`. For Tranche,
// `trancheName` is a text the scholarship's name contains. Throws DbError.
QList<Row> debtors(Database& db, Filter filter, const Money& amount, const QString& trancheName, const QDateTime& now);

// The tranche names for the picker, in their order.
QStringList trancheNames(Database& db);

struct ArchiveRow {
    qint64 id = 0;
    QString nazwisko, imie, numerAlbumu;
    Money saldo;
    QDate doKiedy;
};
// Students in the financial archive whose arrears last at least until now.
QList<ArchiveRow> archive(Database& db, const QDateTime& now);

// The lines of the archive list as printed, and its sum line.
QString archiveLine(const ArchiveRow& row);
QString archiveSumLine(const QList<ArchiveRow>& rows);
}
