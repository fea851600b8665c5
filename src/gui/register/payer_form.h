#pragma once

#include "core/register/payers.h"

#include <QDialog>

class QLineEdit;

// "Płatnik": the edit form of one payer or recipient.
class Tfrmplatnik : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmplatnik(QWidget* parent = nullptr);

    void setParty(const Party& party);
    Party party() const;
    // OK is taken only for a party that can be stored.
    void accept() override;

    QLineEdit* nazwa = nullptr;
    QLineEdit* adres = nullptr;
    QLineEdit* nip = nullptr;
    QLineEdit* kod = nullptr;
    QLineEdit* miasto = nullptr;
};
