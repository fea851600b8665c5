#pragma once

#include "core/invoicing/document_kinds.h"

#include <QDialog>

class Database;
class NumberCheckField;
class DateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "Data ": the payment date and the document number of a new payment. The
// number is proposed for the date and kind, checked on every change, and OK
// is enabled only for a number the series accepts.
class Tfrmdata2 : public QDialog {
    Q_OBJECT
public:
    Tfrmdata2(Database& db, qint64 studentId, DocumentKind kind, bool operatorMode, QWidget* parent = nullptr);

    // The payment dialog's kind changed (or its charges, which set today).
    void setKind(DocumentKind kind);
    void setDate(const QDate& day);

    QDate date() const;
    int number() const;

    DateEdit* dateEdit() const { return date_; }
    QLineEdit* numberEdit() const { return number_; }
    QLabel* warningLabel() const { return warning_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* nextNumberButton() const { return next_; }

private:
    Database& db_;
    DateEdit* date_;
    QLineEdit* number_;
    QLabel* warning_;
    QPushButton* next_;
    QPushButton* ok_;
    NumberCheckField* field_;
};
