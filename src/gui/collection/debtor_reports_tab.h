#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TdaneDB;

// The reports page's group "Windykacja": the debtor list by balance, of
// non-negative balances or of a scholarship tranche ("Generuj raport"), and
// the list of the financial archive.
class DebtorReportsTab : public QWidget {
    Q_OBJECT
public:
    explicit DebtorReportsTab(TdaneDB& data, QWidget* parent = nullptr);

    QRadioButton* dlaSalda = nullptr;
    QLineEdit* kwota = nullptr;
    QRadioButton* nieujemne = nullptr;
    QRadioButton* transza = nullptr;
    QComboBox* transze = nullptr;
    QPushButton* generuj = nullptr;
    QPushButton* archiwum = nullptr;

    void generate();
    void archive();

private:
    void refreshState();
    TdaneDB& data_;
    bool running_ = false;
};
