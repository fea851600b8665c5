#pragma once

#include "core/tuition/schemes.h"

#include <QDialog>

class DateEdit;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QPushButton;

// "Obciazenia": one instalment or a series, for "Dodaj" on a scheme grid.
class Tfrmob : public QDialog {
    Q_OBJECT
public:
    Tfrmob(const QStringList& titles, const QDate& today, QWidget* parent = nullptr);
    // The instalments as typed; empty `refused` when they can be written.
    NewInstalments value(QString* refused) const;

    QRadioButton* jedno = nullptr;
    QRadioButton* seria = nullptr;
    QComboBox* tytul = nullptr;
    QLineEdit* czesne = nullptr;
    DateEdit* data = nullptr;
    DateEdit* od = nullptr;
    QSpinBox* ileMiesiecy = nullptr;
    QLineEdit* format = nullptr;
    QLineEdit* kwota = nullptr;
    QComboBox* waluta = nullptr;
    QPushButton* ok = nullptr;

private:
    void refreshState();
};

// "Czesne": one instalment's amount, date, title and currency.
class Tfrmczesne : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmczesne(const Rata& rata, QWidget* parent = nullptr);
    Rata value(QString* refused) const;

    QLineEdit* czesne = nullptr;
    DateEdit* data = nullptr;
    QLineEdit* tytul = nullptr;
    QComboBox* waluta = nullptr;

private:
    Rata rata_;
};

// The currencies offered in every picker, with 1045 first.
void fillCurrencies(QComboBox* box, int chosen);
