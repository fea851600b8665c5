#pragma once

#include "core/util/money.h"

#include <QString>
#include <optional>

class Database;

// The student's settings of the dialog "Zaawansowane": the interest kind the
// account statement names, whether interest accrues, the interest written
// off, and the tuition change the office noted with its reason and author.
struct InterestOptions {
    int jakieodsetki = 0;              // "Rodzaj odsetek:" 0 umowne (karne), 1 ustawowe
    bool od = true;                    // "Nalicz odsetki"; empty counts as true
    std::optional<Money> ileu;         // "Odsetki do umorzenia:"
    bool zmiana = false;               // "Zmiana salda"
    std::optional<Money> jakiesaldo;   // "Wysokość czesnego do zapłaty"
    QString powodzmiany;               // "Powód zmiany wysokości:"
    QString ktozmienil;                // "Osoba wprowadzająca zmiany:"
};

// No value when the student does not exist.
std::optional<InterestOptions> loadInterestOptions(Database& db, qint64 studentId);
// Stores the options; when the tuition amount differs from the stored one,
// the person becomes `who`. Returns an empty text, or the message when the
// student is gone.
QString saveInterestOptions(Database& db, qint64 studentId, InterestOptions options, const QString& who);

inline const char* const interestKindNames[] = {"Odsetki umowne (karne)", "Odsetki ustawowe"};
