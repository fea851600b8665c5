#pragma once

#include <QWidget>
#include <memory>

class MassChangeList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class StudyNames;
class TdaneDB;

// "Masowe zmiany" (reports page): ticked students of one status get another
// status, a settled account or a zero balance, all together or not at all.
class MassChangeTab : public QWidget {
    Q_OBJECT
public:
    explicit MassChangeTab(TdaneDB& data, QWidget* parent = nullptr);
    ~MassChangeTab() override;

    QComboBox* statusy = nullptr;     // "Pokaż osoby o statusie"
    QLineEdit* wyszukaj = nullptr;    // "Wyszukaj"
    QListView* lista = nullptr;
    QLabel* kierunek = nullptr;       // field and specialisation of the selected student
    QCheckBox* zmienStatus = nullptr; // "Zmień status na:"
    QComboBox* nowyStatus = nullptr;
    QCheckBox* rozliczone = nullptr;  // Ustaw "Konto rozliczone"
    QCheckBox* wyczysc = nullptr;     // "Wyczyść obciążenia i wpłaty"
    QPushButton* wykonaj = nullptr;
    QProgressBar* postep = nullptr;

    MassChangeList& list() { return *list_; }
    void rebuild();
    void execute();
    void refreshState();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillStatuses();
    int chosenStatus() const;

    TdaneDB& data_;
    MassChangeList* list_;
    std::unique_ptr<StudyNames> names_;
    bool modify_ = false;
};
