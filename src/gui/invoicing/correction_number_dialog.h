#pragma once

#include "core/invoicing/document_kinds.h"

#include <QDialog>

class Database;
class NumberCheckField;
class QLabel;
class QLineEdit;
class QPushButton;

// "Numer korekty": the number of a new correction ("K" or "NK"), proposed for
// today and checked on every change.
class Tfrmnumer2 : public QDialog {
    Q_OBJECT
public:
    Tfrmnumer2(Database& db, qint64 studentId, DocumentKind kind, bool operatorMode, QWidget* parent = nullptr);

    int number() const;
    QLineEdit* numberEdit() const { return number_; }
    QLabel* warningLabel() const { return warning_; }
    QPushButton* okButton() const { return ok_; }

private:
    QLineEdit* number_;
    QLabel* warning_;
    QPushButton* ok_;
};
