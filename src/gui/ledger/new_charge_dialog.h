#pragma once

#include "core/ledger/charge_catalog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class DateEdit;
class QLineEdit;
class QPushButton;
class TObciazenia;
class Database;

// "Nowe obciążenie": a charge typed by hand or taken from a template of
// `ObciazeniaWzorcowe`. OK writes it through the charge service and closes
// only when it was written; a refusal is shown and the dialog stays open.
class Tnoweob : public QDialog {
    Q_OBJECT
public:
    Tnoweob(Database& db, TObciazenia& charges, qint64 studentId, const QString& who, QWidget* parent = nullptr);

    // The key of the charge written; valid after the dialog was accepted.
    qint64 newId() const { return newId_; }

    QComboBox* tytulBox() const { return tytul_; }
    QLineEdit* kwotaEdit() const { return kwota_; }
    DateEdit* dataEdit() const { return data_; }
    QComboBox* walutaBox() const { return waluta_; }
    QComboBox* wzorzecBox() const { return wzorzec_; }
    QCheckBox* doWzorcaBox() const { return doWzorca_; }
    QPushButton* usunWzorzecButton() const { return usunWzorzec_; }

    void accept() override;

private:
    void loadTemplates();
    void templateChosen(int index);
    void removeTemplate();

    Database& db_;
    TObciazenia& charges_;
    qint64 studentId_;
    QString who_;
    qint64 newId_ = 0;
    QList<ChargeCatalog::Template> templates_;
    QComboBox* tytul_;
    QLineEdit* kwota_;
    DateEdit* data_;
    QComboBox* waluta_;
    QComboBox* wzorzec_;
    QCheckBox* doWzorca_;
    QPushButton* usunWzorzec_;
};
