#pragma once

#include "core/util/money.h"

#include <QDialog>
#include <optional>

class Database;
class QLineEdit;

// "Wartość": a statement's value in its register and the note saying why it
// was changed.
class StatementValueDialog : public QDialog {
    Q_OBJECT
public:
    StatementValueDialog(const std::optional<Money>& wartosc, const QString& uwagi, QWidget* parent = nullptr);

    QLineEdit* wartoscEdit() const { return wartosc_; }
    QLineEdit* uwagiEdit() const { return uwagi_; }
    // Valid once the dialog was accepted.
    Money wartosc() const { return value_; }
    QString uwagi() const;

    void accept() override;

private:
    QLineEdit* wartosc_;
    QLineEdit* uwagi_;
    Money value_;
};

// Edits the value of the `Wyciagi` row `wyciagiRowId` ("Wartość wyciągu:" of
// the statement window, "Zmień wartość" of the register page); true when a
// new value was stored. Failures are shown.
bool editStatementValue(QWidget* parent, Database& db, qint64 wyciagiRowId);
