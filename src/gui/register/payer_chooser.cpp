/*
 * Lets the user say who pays and who receives for the record idw. Each of two pages pairs a
 * Student-or-other choice and a role on the document with a PayerListPanel over its own dataset.
 * The starting choices come from loadPaymentParties. confirm() checks the chosen parties, saves
 * them with savePaymentParties and closes. Registering a party on one page reopens the other
 * page's list at its former row. After OK, payerFieldCleared_ tells whether the student was chosen
 * as payer.
 */
#include "gui/register/payer_chooser.h"
#include "gui/widgets/dialog_buttons.h"

#include "core/data/data_module.h"
#include "core/register/payers.h"
#include "gui/register/payer_list_panel.h"
#include "gui/register/db_error_report.h"
#include "gui/widgets/message_box.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The position in this list is the role index saved: 0 Płatnik, 1 Odbiorca, 2 Nabywca.
const QStringList roles = {QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"), QStringLiteral("Nabywca")};

// student, other and role are references to pointers, so the caller's members receive the new
// widgets.
QWidget* partyPage(const QString& question, QRadioButton*& student, QRadioButton*& other, const QString& otherText,
                   QComboBox*& role, PayerListPanel* panel)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* who = new QGroupBox(question);
    auto* whoLayout = new QHBoxLayout(who);
    student = new QRadioButton(QStringLiteral("Student"));
    other = new QRadioButton(otherText);
    student->setChecked(true);
    // One button group per page makes the two radio buttons of that page exclusive of each other
    // only.
    auto* group = new QButtonGroup(who);
    group->addButton(student);
    group->addButton(other);
    whoLayout->addWidget(student);
    whoLayout->addWidget(other);
    top->addWidget(who);
    auto* roleBox = new QGroupBox(QStringLiteral("Na dokumencie jako:"));
    auto* roleLayout = new QHBoxLayout(roleBox);
    role = new QComboBox;
    role->addItems(roles);
    roleLayout->addWidget(role);
    top->addWidget(roleBox);
    top->addStretch(1);
    layout->addLayout(top);
    layout->addWidget(panel, 1);
    return page;
}
}

Twplatnika::Twplatnika(TdaneDB& data, qint64 idw, bool payerFieldEmpty, QWidget* parent)
    : QDialog(parent), data_(data), idw_(idw)
{
    setWindowTitle(QStringLiteral("Wybierz płatnika"));
    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget;
    payers = new PayerListPanel(data, QStringLiteral("ds_platnicy"), true);
    recipients = new PayerListPanel(data, QStringLiteral("ds_platnicy2"), true);
    recipients->caption->setText(QStringLiteral("Lista odbiorców:"));
    pages->addTab(partyPage(QStringLiteral("Kto płaci:"), payerStudent, payerOther, QStringLiteral("Inny płatnik"), payerRole, payers),
                  QStringLiteral("Płatnik"));
    pages->addTab(partyPage(QStringLiteral("Kto jest odbiorcą:"), recipientStudent, recipientOther, QStringLiteral("Inny odbiorca"),
                            recipientRole, recipients),
                  QStringLiteral("Odbiorca"));
    layout->addWidget(pages, 1);
    layout->addWidget(dialogButtons(this, QStringLiteral("OK"), [this] { confirm(); }));

    // Both cursors read one table: a party added on one page shows on the other.
    connect(payers, &PayerListPanel::registerChanged, recipients, [this] {
        // open() rereads the list, so the current id is kept first and located again afterwards.
        const qint64 stay = recipients->currentId();
        recipients->list().open();
        recipients->locate(stay);
    });
    connect(recipients, &PayerListPanel::registerChanged, payers, [this] {
        const qint64 stay = payers->currentId();
        payers->list().open();
        payers->locate(stay);
    });
    for (QRadioButton* b : {payerStudent, payerOther, recipientStudent, recipientOther})
        connect(b, &QRadioButton::toggled, this, &Twplatnika::refreshState);

    PaymentParties parties;
    try {
        // When loading fails, the dialog still opens with the defaults of PaymentParties.
        parties = loadPaymentParties(data.adoc(), idw);
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
    if (payerFieldEmpty) {
        payerStudent->setChecked(true);
        // With an empty payer field the student pays and the payer list starts at its first row.
        payers->list().setCurrentRow(0);
    }
    if (parties.idplatnika) {
        // A stored party missing from the register falls back to Student.
        const bool found = payers->locate(*parties.idplatnika);
        (found ? payerOther : payerStudent)->setChecked(true);
    }
    if (parties.idodbiorcy) {
        const bool found = recipients->locate(*parties.idodbiorcy);
        (found ? recipientOther : recipientStudent)->setChecked(true);
    }
    // A stored role outside 0 to 2 falls back to Płatnik for the payer and Odbiorca for the
    // recipient; for example, 5 gives 0.
    payerRole->setCurrentIndex(parties.tytulPlatnik >= 0 && parties.tytulPlatnik < 3 ? parties.tytulPlatnik : 0);
    recipientRole->setCurrentIndex(parties.tytulOdbiorca >= 0 && parties.tytulOdbiorca < 3 ? parties.tytulOdbiorca : 1);
    pages->setCurrentIndex(0);
    refreshState();
    resize(820, 520);
}

void Twplatnika::refreshState()
{
    // A panel can be chosen from only while its "other" button is checked.
    payers->setChoosing(payerOther->isChecked());
    recipients->setChoosing(recipientOther->isChecked());
}

void Twplatnika::confirm()
{
    // A Student choice is saved as 0.
    const qint64 payer = payerOther->isChecked() ? payers->currentId() : 0;
    const qint64 recipient = recipientOther->isChecked() ? recipients->currentId() : 0;
    // "Inny" over an empty register would store no party at all.
    if (payer < 0 || recipient < 0) {
        // The page with the missing choice is shown; for example, payer 0 and recipient -1 open
        // page 1.
        pages->setCurrentIndex(payer < 0 ? 0 : 1);
        Messages::warning(this, QStringLiteral("Wybierz z listy płatnika lub odbiorcę albo zaznacz \"Student\"."));
        return;
    }
    try {
        // The roles are saved as combo indexes, in the order of roles.
        savePaymentParties(data_.adoc(), idw_, payer, recipient, payerRole->currentIndex(), recipientRole->currentIndex());
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
        // A failed save keeps the dialog open with the choices intact.
        return;
    }
    // Set only after a successful save.
    payerFieldCleared_ = payerStudent->isChecked();
    accept();
}
