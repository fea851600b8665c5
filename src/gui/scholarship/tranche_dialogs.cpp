/*
 * Two modal dialogs that edit the caller's values in place and return whether the user confirmed.
 * editTranche covers a tranche's name, active flag, aid type and remarks; editReceipt covers a
 * receipt's amount and date. Values are written back only when the dialog is accepted.
 */
#include "gui/scholarship/tranche_dialogs.h"

#include "core/data/database.h"
#include "core/ledger/charge_rules.h"
#include "core/scholarship/tranches.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

bool editTranche(Database& db, QWidget* parent, TrancheValues& values, const QString& currentKod)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Nazwa transzy"));
    auto* form = new QFormLayout(&dialog);
    auto* nazwa = new QLineEdit(values.nazwa, &dialog);
    form->addRow(QStringLiteral("Nazwa transzy:"), nazwa);
    auto* aktywna = new QCheckBox(QStringLiteral("Aktywna"), &dialog);
    aktywna->setChecked(values.aktywna);
    form->addRow(aktywna);
    auto* kod = new QComboBox(&dialog);
    // The first entry is blank with an empty code. When values.kod is not listed, findData gives
    // -1 and the selection falls back to this entry.
    kod->addItem(QString(), QString());
    try {
        for (const AidType& t : TrancheRegister(db).aidTypes(currentKod))
            kod->addItem(t.caption(), t.kod);
    } catch (const DbError& e) {
        // A database error is shown, but the dialog still opens, with the aid types added before
        // the error after the blank entry.
        Messages::error(parent, e.message());
    }
    kod->setCurrentIndex(std::max(0, kod->findData(values.kod)));
    form->addRow(QStringLiteral("Typ pomocy"), kod);
    auto* uwagi = new QLineEdit(values.uwagi, &dialog);
    form->addRow(QStringLiteral("Uwagi:"), uwagi);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // OK is enabled only while the trimmed name is non-empty, so "   " keeps it disabled. The
    // starting state is set here because textChanged does not fire for the initial text.
    ok->setEnabled(!nazwa->text().trimmed().isEmpty());
    QObject::connect(nazwa, &QLineEdit::textChanged, ok, [ok](const QString& t) { ok->setEnabled(!t.trimmed().isEmpty()); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The name is stored trimmed; the remarks are kept exactly as typed.
    values = {nazwa->text().trimmed(), aktywna->isChecked(), kod->currentData().toString(), uwagi->text()};
    return true;
}

bool editReceipt(QWidget* parent, Money& kwota, QDate& data)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Wpłata transzy"));
    auto* form = new QFormLayout(&dialog);
    // A zero amount shows as an empty field rather than a formatted zero.
    auto* amount = new QLineEdit(kwota.isZero() ? QString() : ChargeRules::amountText(kwota), &dialog);
    form->addRow(QStringLiteral("Kwota:"), amount);
    auto* day = new DateEdit(data, &dialog);
    form->addRow(QStringLiteral("Data:"), day);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Validation runs in the accepted handler. A refused amount or a missing date shows the reason
    // and returns without accept(), so the dialog stays open and the caller's values stay
    // untouched.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        Money typed;
        if (QString refused = ChargeRules::parseAmount(amount->text(), typed); !refused.isEmpty()) {
            Messages::error(&dialog, refused);
            return;
        }
        if (!day->hasDate()) {
            Messages::error(&dialog, QStringLiteral("Nieprawidłowa data wpłaty transzy."));
            return;
        }
        // Both outputs are written only after both checks have passed.
        kwota = typed;
        data = day->date();
        dialog.accept();
    });
    return dialog.exec() == QDialog::Accepted;
}
