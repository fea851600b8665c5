#pragma once

#include "core/util/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// The demands sent to a student (`wezwania`) and the mark that keeps the
// student off the debtor list until a day (`niedrukuj`, `data`).
namespace DemandRegister {
struct Demand {
    qint64 idwez = 0;
    QDateTime data;
    Money naKwote;
};
// The student's demands by date. Throws DbError.
QList<Demand> list(Database& db, qint64 student);

// "Kwota" as typed: a positive amount with at most two decimals; the Polish
// refusal in `problem` otherwise.
std::optional<Money> parseAmount(const QString& text, QString* problem);

// Each returns the Polish message of a refusal or failure (written to
// errorLog), empty when stored. A demand is for more than nothing.
QString add(Database& db, qint64 student, const QDateTime& data, const Money& amount, qint64* idwez = nullptr);
QString change(Database& db, qint64 student, qint64 idwez, const QDateTime& data, const Money& amount);
QString remove(Database& db, qint64 student, qint64 idwez);

struct Hold {
    bool on = false;   // niedrukuj
    QDateTime until;   // data; invalid when empty
};
std::optional<Hold> hold(Database& db, qint64 student);
// Ticks or clears the mark; `until` is kept when given (the card's date
// field edits it only while the box is ticked).
QString setHold(Database& db, qint64 student, bool on, const std::optional<QDate>& until = std::nullopt);
}
