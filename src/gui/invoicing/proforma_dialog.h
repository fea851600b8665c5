#pragma once

#include "core/invoicing/proforma.h"

#include <QDialog>
#include <functional>

class DateEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TdaneDB;

// "Faktura pro-forma": the fields, both parties and the lines of one
// pro-forma. Nothing is stored until "OK", which stores all of it at once;
// "Anuluj" leaves the stored pro-forma as it was.
class TfrmProForma : public QDialog {
    Q_OBJECT
public:
    // `numerFull` empty: a new pro-forma, numbered when it is stored.
    TfrmProForma(TdaneDB& data, const ProFormaFields& fields, const QString& numerFull, QWidget* parent = nullptr);

    ProFormaFields fields() const;
    // How the line dialog and the party picker are run; tests answer them.
    std::function<int(QDialog&)> runDialog;

    QLabel* wartosc = nullptr;
    DateEdit* data = nullptr;
    QSpinBox* termin = nullptr;
    QComboBox* sposob = nullptr;
    QComboBox* waluta = nullptr;
    QCheckBox* zaplacona = nullptr;
    QLineEdit* rachunek = nullptr;
    QTableWidget* pozycje = nullptr;
    QPushButton* dodaj = nullptr;
    QPushButton* zmien = nullptr;
    QPushButton* usun = nullptr;
    QPushButton* ok = nullptr;
    struct PartyFields {
        QComboBox* tytul = nullptr;
        QLineEdit *nazwa = nullptr, *adres = nullptr, *kod = nullptr, *miasto = nullptr, *nip = nullptr;
    };
    PartyFields nabywca, platnik;

    void editLine(bool existing);
    void removeLine();
    // "Wstaw": the party picked from the payers list.
    void insertParty(PartyFields& into);

private:
    QWidget* partyTab(PartyFields& p, const ProFormaParty& party);
    void fillLines();
    void refreshState();

    TdaneDB& data_;
    QList<ProFormaLine> lines_;
};
