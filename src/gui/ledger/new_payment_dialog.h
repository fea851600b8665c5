#pragma once

#include "core/invoicing/document_kinds.h"
#include "core/ledger/payments.h"

#include <QDialog>

class Database;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// "Nowa płatność:": the method, the document kind and the student's
// unsettled charges the payment settles whole. OK is enabled only while a
// charge is chosen and the account is not settled.
class Tnowapl : public QDialog {
    Q_OBJECT
public:
    Tnowapl(Database& db, qint64 studentId, QWidget* parent = nullptr);

    // The payment as chosen (no date or number yet).
    NewPayment payment() const;
    DocumentKind kind() const;

    QComboBox* methodBox() const { return method_; }
    QComboBox* kindBox() const { return kind_; }
    QListWidget* chargeList() const { return charges_; }
    QLabel* totalLabel() const { return total_; }
    QCheckBox* termBox() const { return withTerm_; }
    QSpinBox* termDays() const { return days_; }
    QPushButton* okButton() const { return ok_; }
    QLabel* settledLabel() const { return settled_; }

Q_SIGNALS:
    // The charge selection changed (the date dialog goes back to today).
    void selectionChanged();
    void kindChanged(DocumentKind kind);

private:
    void refreshState();

    qint64 studentId_;
    QList<OpenCharge> open_;
    bool accountSettled_ = false;
    QComboBox* method_;
    QComboBox* kind_;
    QListWidget* charges_;
    QLabel* total_;
    QCheckBox* withTerm_;
    QSpinBox* days_;
    QLabel* settled_;
    QPushButton* ok_;
};

// The card's "Dodaj...": the charge dialog, then the date and number
// dialog, then the payment stored whole. Returns the new payment's key, or
// 0 when nothing was added (the reason was shown).
qint64 addPaymentInteractively(QWidget* parent, Database& db, const QString& who, qint64 studentId, bool operatorMode);
