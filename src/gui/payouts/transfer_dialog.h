#pragma once

#include "core/payouts/transfer_file.h"

#include <QDialog>

class Database;
class DateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "Przelew": one transfer of the batch. The ordering account comes from
// "bgk.dat" when the dialog shows and goes back there when it closes.
class TfrmDanePrzelew : public QDialog {
    Q_OBJECT
public:
    TfrmDanePrzelew(Database& db, const TransferRow& row, QWidget* parent = nullptr);

    // The row as typed; valid only after "OK".
    TransferRow row() const;

    QLineEdit* odbiorca = nullptr;
    QLineEdit* tytul = nullptr;
    QLineEdit* kwota = nullptr;
    DateEdit* data = nullptr;
    QLineEdit* rachunekO = nullptr;
    QPushButton* szukaj = nullptr; // "..."
    QLabel* poprawnosc = nullptr;
    QLineEdit* rachunekN = nullptr;
    QPushButton* ok = nullptr;

    // "...": the recipient's text as an album number (every lower-case "p"
    // dropped); a student found fills the name and the payout account.
    void findStudent();
    void refreshState();

protected:
    void done(int result) override;

private:
    QString refusal() const;
    Database& db_;
    TransferRow row_;
};
