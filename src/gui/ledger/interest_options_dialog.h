#pragma once

#include "core/ledger/interest_options.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Zaawansowane": the student's interest kind and interest settings, and the
// tuition change the office notes down. OK is refused while an amount field
// holds something that is not an amount.
class Tfrmodsetki : public QDialog {
    Q_OBJECT
public:
    Tfrmodsetki(const InterestOptions& options, const QString& who, QWidget* parent = nullptr);

    // The options as entered; valid after accept().
    InterestOptions options() const { return options_; }

    QComboBox* rodzaj = nullptr;       // "Rodzaj odsetek:"
    QCheckBox* nalicz = nullptr;       // "Nalicz odsetki"
    QLineEdit* umorzenie = nullptr;    // "Odsetki do umorzenia:"
    QCheckBox* zmiana = nullptr;       // "Zmiana salda"
    QLineEdit* czesne = nullptr;       // "Wysokość czesnego do zapłaty"
    QLineEdit* powod = nullptr;        // "Powód zmiany wysokości:"
    QLineEdit* osoba = nullptr;        // "Osoba wprowadzająca zmiany:"

    void accept() override;

private:
    InterestOptions options_;
    QString who_;
};
