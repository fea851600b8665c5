#pragma once

#include "core/invoicing/document_kinds.h"
#include "core/ledger/payments.h"

#include <QDialog>
#include <functional>

class Database;
class TObciazenia;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// "Nowa płatność:": the method, the document kind and the student's
// unsettled charges the payment settles whole. OK is enabled only while a
// charge is chosen and the account is not settled. "Rozbij", "Kwota",
// "Dodaj" and "Usuń" change the charges through the charge service's own
// dialogs, so that a partial payment is made by splitting a charge first.
class Tnowapl : public QDialog {
    Q_OBJECT
public:
    Tnowapl(Database& db, TObciazenia& charges, const QString& who, qint64 studentId, QWidget* parent = nullptr);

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
    QPushButton* splitButton() const { return split_; }
    QPushButton* amountButton() const { return amount_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }

    void splitCharge();
    void changeAmount();
    void addCharge();
    void removeCharge();

Q_SIGNALS:
    // The charge selection changed (the date dialog goes back to today).
    void selectionChanged();
    void kindChanged(DocumentKind kind);

private:
    void refreshState();
    // Reads the unsettled charges again, keeping the chosen ones chosen.
    void rebuildCharges(const QList<qint64>& alsoSelect = {});
    qint64 currentCharge() const;

    Database& db_;
    TObciazenia& chargeService_;
    QString who_;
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
    QPushButton* split_;
    QPushButton* amount_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* ok_;
};

// The card's "Dodaj...": the charge dialog, then the date and number
// dialog, then the payment stored whole. Returns the new payment's key, or
// 0 when nothing was added (the reason was shown). `afterChange` runs after
// every change of the student's charges made in the dialog.
qint64 addPaymentInteractively(QWidget* parent, Database& db, const QString& who, qint64 studentId, bool operatorMode,
                               std::function<void(qint64 studentId)> afterChange = {});
