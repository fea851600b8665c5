#pragma once

#include "core/scholarship/awards.h"

#include <QDialog>

class TdaneDB;
class QComboBox;
class QCheckBox;
class QLineEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QProgressBar;
class QSpinBox;
class DateEdit;

// The award parameters both award dialogs ask for.
class AwardParamsBox : public QWidget {
public:
    // `group`: every tranche and the group dialog's captions; otherwise the
    // active tranches and the single award's.
    AwardParamsBox(Database& db, bool group, QWidget* parent = nullptr);
    // The refusal of what was typed, or empty with `params` filled.
    QString read(AwardParams& params) const;
    bool complete() const;

    QComboBox* transza = nullptr;
    DateEdit* od = nullptr;
    QSpinBox* miesiace = nullptr;
    QLineEdit* kwota = nullptr;
    QLabel* lacznie = nullptr;
    QCheckBox* kompensata = nullptr;
    QCheckBox* polon = nullptr;

private:
    void updateTotal();
};

// "Stypendium": an award for the current student.
class TstypendiumDialog : public QDialog {
public:
    TstypendiumDialog(Database& db, QWidget* parent = nullptr);
    // Takes what was typed, or says why not and stays open.
    void accept() override;
    AwardParamsBox* params = nullptr;
    AwardParams chosen;
};

// "Stypendia grupowe": one award for every listed student, each in turn;
// an awarded student leaves the list, a refused one stays with the reason.
class TgrupoweDialog : public QDialog {
public:
    TgrupoweDialog(TdaneDB& data, QWidget* parent = nullptr);
    void addStudent(qint64 id);
    void run();
    void refreshState();

    QListWidget* lista = nullptr;
    QPushButton* dodaj = nullptr;
    QPushButton* usun = nullptr;
    QPushButton* nalicz = nullptr;
    QProgressBar* progress = nullptr;
    AwardParamsBox* params = nullptr;

private:
    TdaneDB& data_;
};
