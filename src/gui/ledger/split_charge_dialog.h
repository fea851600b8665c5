#pragma once

#include "core/ledger/charges.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Rozbij obiążenie": the charge becomes two, "Pierwsza kwota:" and the rest.
// OK is enabled only while both parts are positive; the split itself is one
// transaction of the charge service.
class Trozbij : public QDialog {
    Q_OBJECT
public:
    Trozbij(TObciazenia& charges, const ChargeRow& charge, QWidget* parent = nullptr);

    QLineEdit* pierwszaEdit() const { return first_; }
    QLineEdit* drugaEdit() const { return second_; }
    QPushButton* okButton() const { return ok_; }
    const QList<qint64>& newIds() const { return ids_; }

    void accept() override;

private:
    void firstChanged();

    TObciazenia& charges_;
    ChargeRow charge_;
    QLineEdit* first_;
    QLineEdit* second_;
    QPushButton* ok_;
    QList<qint64> ids_;
};
