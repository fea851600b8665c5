#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// "Nazwa schematu": the name of an incidental scheme.
class TfrnNazwaSchematu : public QDialog {
    Q_OBJECT
public:
    explicit TfrnNazwaSchematu(const QString& opis = {}, QWidget* parent = nullptr);
    QLineEdit* opis = nullptr;
};

// "Wybierz schemat": the incidental scheme to generate from.
class TfrmWybSchemat : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWybSchemat(const QStringList& schemes, QWidget* parent = nullptr);
    QComboBox* schemat = nullptr;
};
