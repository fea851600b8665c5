#pragma once

#include <QDialog>

class Database;
class QComboBox;
class QLabel;

// "Tytuł na fakturze": a single charge's own printed title. "Nowa wartość"
// offers every title already given to a charge; "OK" stores it.
class ChargeInvoiceTitleDialog : public QDialog {
    Q_OBJECT
public:
    ChargeInvoiceTitleDialog(Database& db, qint64 idObciazenia, QWidget* parent = nullptr);
    void accept() override;

    QComboBox* nowaWartosc() const { return nowa_; }

private:
    Database& db_;
    qint64 id_;
    QLabel* oryginalna_;
    QComboBox* nowa_;
};
