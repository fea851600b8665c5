#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// "Numer konta bankowego": the student's own account for payouts, with the
// check-digit test under the field after every change (it only informs).
class TfrmNumerKonta : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNumerKonta(const QString& kontoBankowe, QWidget* parent = nullptr);

    QString text() const;

    QLineEdit* konto = nullptr; // "Konto bankowe"
    QLabel* sprawdzenie = nullptr;

private:
    void check();
};
