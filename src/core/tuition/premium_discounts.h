#pragma once

#include <QList>
#include <QString>

class Database;

// The discounts of the card's page "Premium": stored as they are ticked and
// read by no rule of the generation.
namespace PremiumDiscounts {
struct Discount {
    const char* column;  // in studenci
    const char* caption; // the check box
    const char* option;  // the command-line option
};
// "Bonifikata 30% na kierunek", "... na specjalność", "... na podyplomowe", "Bonifikata 50% na MBA".
const QList<Discount>& all();

// The student's four flags in the order of all(); empty is false. Throws DbError.
QList<bool> read(Database& db, qint64 student);
// Stores one flag (index into all()); the Polish message of a refusal or failure.
QString set(Database& db, qint64 student, int discount, bool on, const QString& who);
}
