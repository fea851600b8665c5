/*
 * Splits one charge into two amounts in a dialog. The editable first amount drives everything: on
 * every change firstChanged() shows the remainder in the read-only second field and enables OK
 * only when the split is allowed. accept() parses the amount again and asks the charge service to
 * split the charge, keeping the ids it reports; a refusal is shown, and the refusal that means the
 * charge is gone closes the dialog.
 */
#include "gui/ledger/split_charge_dialog.h"

#include "core/ledger/charge_rules.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Trozbij::Trozbij(TObciazenia& charges, const ChargeRow& charge, QWidget* parent)
    : QDialog(parent), charges_(charges), charge_(charge)
{
    setObjectName(QStringLiteral("rozbij"));
    setWindowTitle(QStringLiteral("Rozbij obiążenie"));
    first_ = new QLineEdit(ChargeRules::amountText(charge.kwota), this);
    // The second amount is never typed: firstChanged() fills it.
    second_ = new QLineEdit(ChargeRules::amountText(Money()), this);
    second_->setReadOnly(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pierwsza kwota:"), first_);
    form->addRow(QStringLiteral("Druga kwota:"), second_);
    QDialogButtonBox* buttons = dialogButtons(this);
    ok_ = confirmButton(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(first_, &QLineEdit::textChanged, this, &Trozbij::firstChanged);
    // Run once by hand, so the second field and OK already match the prefilled whole amount before
    // any typing.
    firstChanged();
    first_->selectAll();
    first_->setFocus();
}

void Trozbij::firstChanged()
{
    const std::optional<Money> first = Money::parse(first_->text());
    const bool good = first && ChargeRules::checkSplit(charge_.kwota, *first).isEmpty();
    // For a charge of 500,00 with 200,00 typed the second field shows 300,00; text that does not
    // parse leaves it blank.
    second_->setText(first ? ChargeRules::amountText(charge_.kwota - *first) : QString());
    ok_->setEnabled(good);
}

void Trozbij::accept()
{
    Money first;
    // Parsed again here because accept() can be reached without OK, e.g. by Enter, and parseAmount
    // supplies the message to show.
    if (QString refused = ChargeRules::parseAmount(first_->text(), first); !refused.isEmpty()) {
        Messages::error(this, refused);
        return;
    }
    // The service does the split and fills ids_, which newIds() then returns to the caller.
    if (QString refused = charges_.Rozbij(charge_.id, charge_.studentId, first, &ids_); !refused.isEmpty()) {
        Messages::error(this, refused);
        // This refusal closes the dialog as rejected; any other refusal keeps it open for another
        // amount.
        if (refused == TObciazenia::goneMessage)
            reject();
        return;
    }
    QDialog::accept();
}
