#pragma once

#include "core/decisions/decision_rules.h"

#include <QDialog>

class DateEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStackedWidget;
class QLabel;
class QWidget;

// "Decyzja stypendialna": the kind, the common fields and the page of the
// chosen kind. It only gathers what is typed; the service checks and stores.
class TfrmDecyzja : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDecyzja(const QDate& today, QWidget* parent = nullptr);

    DecisionInput input() const;
    void setKind(int kind);
    int kind() const;

    // The controls, by their captions.
    QList<QRadioButton*> kinds;
    DateEdit* dataDecyzji = nullptr;
    QComboBox* rodzaj = nullptr;
    DateEdit* od = nullptr;
    DateEdit* doDaty = nullptr;
    QLineEdit* kwota = nullptr;
    QStackedWidget* pages = nullptr;
    // "Nie przyznano"
    QListWidget* powody = nullptr;
    QLineEdit* inne = nullptr;
    // "Wygaśnięcie"
    QLineEdit* wygNumer = nullptr;
    DateEdit* wygData = nullptr;
    DateEdit* wygPrzeslanka = nullptr;
    // "Uchylenie", "Zmiana"
    QLineEdit* uchNumer = nullptr;
    QLineEdit* uchOpis = nullptr;
    QCheckBox* uchOdwolanieZaznaczone = nullptr;
    DateEdit* uchOdwolanie = nullptr;
    DateEdit* uchData = nullptr;
    QRadioButton* uchOdmowiono = nullptr;
    // "OKS uchylające", "OKS utrzymująca"
    QLineEdit* oksNumer = nullptr;
    DateEdit* oksData = nullptr;
    DateEdit* oksOdwolanie = nullptr;
    QListWidget* oksPowody = nullptr;
    QLineEdit* oksPowod = nullptr;
    QRadioButton* oksOdmowiono = nullptr;
    QLineEdit* oksStudent = nullptr;
    QWidget* oksUtrzymujace = nullptr; // what kind 5 hides
    // "Wezwanie"
    QListWidget* dokumenty = nullptr;
    QLineEdit* dokumentyInne = nullptr;

private:
    void kindChosen(int kind);
    void refreshState();
};

QList<int> tickedRows(const QListWidget* list);
