#pragma once

#include <QDialog>

class QLineEdit;

// "Nazwa specjalności drukowana na fakturze": the name the invoices print in
// place of the dictionary's specialisation name.
class Tfrmspec : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmspec(const QString& specjalnosc2, QWidget* parent = nullptr);
    QLineEdit* nazwa = nullptr;
};
