#pragma once

#include <QDialog>

class QComboBox;
class QRadioButton;
class QTabWidget;
class PayerListPanel;
class TdaneDB;

// "Wybierz płatnika": payer and recipient of one payment, and the role
// printed before each. Made for one use.
class Twplatnika : public QDialog {
    Q_OBJECT
public:
    // `payerFieldEmpty`: the main window shows no payer for the payment.
    Twplatnika(TdaneDB& data, qint64 idw, bool payerFieldEmpty, QWidget* parent = nullptr);

    // After OK: the payment is now paid by the student, so the main window's
    // payer field is to be emptied.
    bool payerFieldCleared() const { return payerFieldCleared_; }

    QTabWidget* pages = nullptr;
    QRadioButton* payerStudent = nullptr;  // "Kto płaci:" Student
    QRadioButton* payerOther = nullptr;    // Inny płatnik
    QRadioButton* recipientStudent = nullptr; // "Kto jest odbiorcą:" Student
    QRadioButton* recipientOther = nullptr;   // Inny odbiorca
    QComboBox* payerRole = nullptr;
    QComboBox* recipientRole = nullptr;
    PayerListPanel* payers = nullptr;
    PayerListPanel* recipients = nullptr;

    void confirm();

private:
    void refreshState();

    TdaneDB& data_;
    qint64 idw_;
    bool payerFieldCleared_ = false;
};
