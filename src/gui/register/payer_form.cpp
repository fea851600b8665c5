/*
 * Builds the "Płatnik" form of five line edits, fills it from a Party and reads one back, and
 * keeps the dialog open while PayerRegister::check reports a problem with the entered party.
 * Callers set a party with setParty, run exec, then read party() once the dialog is accepted.
 */
#include "gui/register/payer_form.h"

#include "gui/main/window_rules.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

Tfrmplatnik::Tfrmplatnik(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Płatnik"));
    auto* form = new QFormLayout(this);
    nazwa = new QLineEdit;
    adres = new QLineEdit;
    nip = new QLineEdit;
    kod = new QLineEdit;
    miasto = new QLineEdit;
    // Lengths of the register's columns.
    nazwa->setMaxLength(PayerRegister::nazwaWidth);
    adres->setMaxLength(PayerRegister::adresWidth);
    nip->setMaxLength(PayerRegister::nipWidth);
    kod->setMaxLength(PayerRegister::kodWidth);
    miasto->setMaxLength(PayerRegister::miastoWidth);
    form->addRow(QStringLiteral("Nazwa płatnika:"), nazwa);
    form->addRow(QStringLiteral("Adres:"), adres);
    form->addRow(QStringLiteral("NIP:"), nip);
    auto* town = new QHBoxLayout;
    town->addWidget(new QLabel(QStringLiteral("Kod")));
    town->addWidget(kod);
    town->addWidget(new QLabel(QStringLiteral("Miasto")));
    town->addWidget(miasto, 1);
    form->addRow(town);
    form->addRow(dialogButtons(this));
    resize(480, minimumSizeHint().height());
    assignFocusColours(this);
}

void Tfrmplatnik::setParty(const Party& p)
{
    nazwa->setText(p.nazwa);
    adres->setText(p.adres);
    nip->setText(p.nip);
    kod->setText(p.kod);
    miasto->setText(p.miasto);
}

Party Tfrmplatnik::party() const
{
    // The values go in the order nazwa, adres, kod, miasto, nip, not in the order of the form's
    // rows; keep this list matched to Party's members when either changes.
    return {nazwa->text(), adres->text(), kod->text(), miasto->text(), nip->text()};
}

void Tfrmplatnik::accept()
{
    // A non-empty string from check is the refusal text shown to the user; an empty string lets
    // the dialog close as accepted. On a refusal the dialog stays open with focus on the name
    // field, so the entry can be corrected.
    if (const QString refused = PayerRegister::check(party()); !refused.isEmpty()) {
        Messages::error(this, refused);
        nazwa->setFocus();
        return;
    }
    QDialog::accept();
}
