#pragma once

#include "core/ledger/charge_lists.h"
#include "core/ledger/charges.h"

#include <QWidget>
#include <memory>

class QComboBox;
class DateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TdaneDB;

// One of the two charge lists of the student's account page: "Zaległości"
// (due charges) or "Obciążenia" (every unsettled charge), with the selected
// charge's amount, title and due date edited in place below it, the tranche
// link, and the buttons "Dodaj...", "Usuń" (with Shift: every charge of the
// list) and, on "Obciążenia", copy and paste. It stands on its own: the
// card gives it the data module and the student.
//
// Editing follows the account rule: nothing is editable while the account is
// settled, and otherwise only for a user with "Modyfikacja"; a user with
// "Tylko stypendia" sees no list at all.
class ChargeListPanel : public QWidget {
    Q_OBJECT
public:
    ChargeListPanel(TdaneDB& data, ChargeListKind kind, QWidget* parent = nullptr);
    ~ChargeListPanel() override;

    // Shows the student's list (built again).
    void setStudent(qint64 studentId);
    qint64 studentId() const { return studentId_; }
    // Builds the list again, keeping the selected charge when it is still there.
    void rebuild();

    // The ids of the lines, in list order.
    const QList<qint64>& ids() const { return ids_; }
    QListWidget* list() const { return list_; }
    QLineEdit* kwotaEdit() const { return kwota_; }
    QLineEdit* tytulEdit() const { return tytul_; }
    DateEdit* dataEdit() const { return termin_; }
    QComboBox* transzaBox() const { return transza_; }
    QLabel* transzaLabel() const { return transzaLabel_; }
    QPushButton* dodajButton() const { return dodaj_; }
    QPushButton* usunButton() const { return usun_; }
    QPushButton* kopiujButton() const { return kopiuj_; }
    QPushButton* wklejButton() const { return wklej_; }
    QPushButton* ustawTranszeButton() const { return ustawTransze_; }

    // "Usuń" as the button does it; `allOfList` is the Shift variant.
    void deleteSelected(bool allOfList);
    void copySelected();
    void paste();
    void addCharge();

Q_SIGNALS:
    // The student's charges changed (and were recalculated): the card shows
    // the new figures.
    void ledgerChanged(qint64 studentId);

private:
    void showSelected();
    void postEdit();
    void setTranche();
    void refreshState();
    void changed();
    const ChargeRow* selected() const;
    bool editable() const;

    TdaneDB& data_;
    ChargeListKind kind_;
    std::unique_ptr<TObciazenia> charges_;
    qint64 studentId_ = -1;
    QList<ChargeRow> rows_;
    QList<qint64> ids_;
    QLabel* caption_;
    QListWidget* list_;
    QLineEdit* kwota_;
    QLineEdit* tytul_;
    DateEdit* termin_;
    QComboBox* transza_ = nullptr;
    QPushButton* ustawTransze_ = nullptr;
    QLabel* transzaLabel_ = nullptr;
    QPushButton* dodaj_;
    QPushButton* usun_;
    QPushButton* kopiuj_ = nullptr;
    QPushButton* wklej_ = nullptr;
};

// The content of the card's tabs "Zaległości" (index 1) and "Obciążenia"
// (index 2): the card calls this once per tab and then setStudent() on every
// student it shows.
ChargeListPanel* createChargeListPanel(TdaneDB& data, ChargeListKind kind, QWidget* parent);
