#pragma once

#include "core/ledger/charges.h"

#include <QDialog>

class QLineEdit;

// "Nowa kwota": the amount of one unsettled charge.
class Tnkwota : public QDialog {
    Q_OBJECT
public:
    Tnkwota(TObciazenia& charges, const ChargeRow& charge, QWidget* parent = nullptr);

    QLineEdit* kwotaEdit() const { return kwota_; }
    void accept() override;

private:
    TObciazenia& charges_;
    ChargeRow charge_;
    QLineEdit* kwota_;
};
