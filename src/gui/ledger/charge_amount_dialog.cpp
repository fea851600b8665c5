/*
 * Asks for a new amount for one unsettled charge, prefilled with its current amount already
 * selected for overtyping. On OK the text is parsed and handed to TObciazenia::ZmienKwote. A parse
 * error or a refused change shows the message and keeps the dialog open, so the clerk can correct
 * the amount.
 */
#include "gui/ledger/charge_amount_dialog.h"

#include "core/ledger/charge_rules.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

Tnkwota::Tnkwota(TObciazenia& charges, const ChargeRow& charge, QWidget* parent)
    : QDialog(parent), charges_(charges), charge_(charge)
{
    setObjectName(QStringLiteral("nkwota"));
    setWindowTitle(QStringLiteral("Nowa kwota"));
    kwota_ = new QLineEdit(ChargeRules::amountText(charge.kwota), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kwota:"), kwota_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dialogButtons(this));
    kwota_->selectAll();
    kwota_->setFocus();
}

void Tnkwota::accept()
{
    Money amount;
    if (QString refused = ChargeRules::parseAmount(kwota_->text(), amount); !refused.isEmpty()) {
        Messages::error(this, refused);
        return;
    }
    if (QString refused = charges_.ZmienKwote(charge_.id, charge_.studentId, amount); !refused.isEmpty()) {
        Messages::error(this, refused);
        // Only the "gone" refusal closes the dialog, as rejected, because retrying on a charge
        // that no longer exists cannot succeed.
        if (refused == TObciazenia::goneMessage)
            reject();
        return;
    }
    QDialog::accept();
}
