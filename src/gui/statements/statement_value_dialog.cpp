/*
 * Lets the user edit a Wyciagi row's value and its change note, then stores the result.
 * editStatementValue reads the current row, fills the dialog with it, and writes only after the
 * dialog is accepted. A row missing before or after the dialog produces the same deleted-statement
 * message. accept refuses to close until the value text parses as money, so wartosc() is set
 * whenever exec returns Accepted.
 */
#include "gui/statements/statement_value_dialog.h"

#include "core/data/db_error.h"
#include "core/ledger/charge_rules.h"
#include "core/statements/statement_registers.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString goneMessage = QStringLiteral("Wyciąg został usunięty.");
}

StatementValueDialog::StatementValueDialog(const std::optional<Money>& wartosc, const QString& uwagi, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("wartosc"));
    setWindowTitle(QStringLiteral("Wartość"));
    // A row with no value shows an empty field.
    wartosc_ = new QLineEdit(wartosc ? ChargeRules::amountText(*wartosc) : QString(), this);
    uwagi_ = new QLineEdit(uwagi, this);
    uwagi_->setMinimumWidth(320);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Wartość wyciągu:"), wartosc_);
    form->addRow(QStringLiteral("Opis zmian"), uwagi_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dialogButtons(this));
    // Selecting all with focus means that typing replaces the old amount.
    wartosc_->selectAll();
    wartosc_->setFocus();
}

QString StatementValueDialog::uwagi() const
{
    return uwagi_->text().trimmed();
}

void StatementValueDialog::accept()
{
    // Surrounding spaces are trimmed before parsing. A parse failure keeps the dialog open and
    // leaves value_ unchanged.
    const std::optional<Money> parsed = Money::parse(wartosc_->text().trimmed());
    if (!parsed) {
        Messages::error(this, QStringLiteral("Wartość wyciągu musi być kwotą, np. 12345,67."));
        return;
    }
    value_ = *parsed;
    QDialog::accept();
}

bool editStatementValue(QWidget* parent, Database& db, qint64 wyciagiRowId)
{
    try {
        const std::optional<StatementValue> current = readStatementValue(db, wyciagiRowId);
        if (!current) {
            Messages::error(parent, goneMessage);
            return false;
        }
        StatementValueDialog dialog(current->wartosc, current->uwagi, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // False here means the row vanished between the read and the write.
        if (!changeStatementValue(db, wyciagiRowId, dialog.wartosc(), dialog.uwagi())) {
            Messages::error(parent, goneMessage);
            return false;
        }
        return true;
    } catch (const DbError& e) {
        Messages::error(parent, e.message());
        return false;
    }
}
