#pragma once

#include "core/invoicing/proforma.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// "Pozycja faktury": one line of a pro-forma; "Wartość" follows every change
// of "Ilość" and "Kwota".
class Tfrmpozfak : public QDialog {
    Q_OBJECT
public:
    Tfrmpozfak(const ProFormaLine& line, const QStringList& descriptions, int lcid, QWidget* parent = nullptr);

    ProFormaLine line() const { return line_; }
    void accept() override;

    QComboBox* opis() const { return opis_; }
    QSpinBox* ilosc() const { return ilosc_; }
    QLineEdit* kwota() const { return kwota_; }
    QLabel* wartosc() const { return wartosc_; }

private:
    void recompute();

    ProFormaLine line_;
    int lcid_;
    QComboBox* opis_;
    QSpinBox* ilosc_;
    QLineEdit* kwota_;
    QLabel* wartosc_;
};
