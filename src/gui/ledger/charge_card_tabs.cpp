/*
 * Hooks the charge lists and the "Termin..." action into the student card through CardExtensions.
 * Each tab gets a factory that builds a ChargeListPanel and a callback that passes the card's
 * current student to that panel. payDay opens Tnowydzien on a TObciazenia for the shown student.
 * Only when that dialog is accepted does it rebuild both charge panels and reread the student.
 */
#include "gui/ledger/charge_card_tabs.h"

#include "core/data/data_module.h"
#include "core/ledger/charge_rules.h"
#include "core/register/current_student.h"
#include "core/security/new_security.h"
#include "gui/ledger/charge_list_panel.h"
#include "gui/ledger/pay_day_dialog.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"
#include "gui/widgets/message_box.h"

#include <QTabWidget>

namespace {
ChargeListPanel* panelOf(StudentCardPage& card, int index)
{
    // Null when the card has no page control yet or the page at that index is not a
    // ChargeListPanel, so callers simply skip it.
    return card.Rzpagecontrol1 ? qobject_cast<ChargeListPanel*>(card.Rzpagecontrol1->widget(index)) : nullptr;
}

void payDay(StudentCardPage& card)
{
    TdaneDB& data = card.data();
    const qint64 student = card.student().id();
    if (card.student().isEmpty())
        return;
    try {
        // The account rule the panels use: the dialog never opens while the account is settled or
        // the user lacks "Modyfikacja".
        if (!ChargeRules::ledgerEditable(accountSettled(data.adoc(), student), data.security().Permit(QStringLiteral("Modyfikacja"))))
            return;
        TObciazenia charges(data);
        Tnowydzien dialog(charges, student, &card);
        // runDialog lets a test answer instead of exec(); any answer other than Accepted leaves
        // the lists and the card untouched.
        const int answer = card.runDialog ? card.runDialog(dialog) : dialog.exec();
        if (answer != QDialog::Accepted)
            return;
    } catch (const DbError& e) {
        data.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(&card, e.message());
        return;
    }
    // Both charge tabs are rebuilt, and then the card rereads the student so its own figures
    // follow the new charges.
    for (int index : {1, 2})
        if (ChargeListPanel* panel = panelOf(card, index))
            panel->rebuild();
    card.rereadStudent();
}
}

// Registering again replaces the same entries, so it may run more than once.
void registerChargeCardTabs()
{
    const std::pair<int, ChargeListKind> tabs[] = {{1, ChargeListKind::Due}, {2, ChargeListKind::Unpaid}};
    for (const auto& [index, kind] : tabs) {
        CardExtensions::registerTab(
            index, [kind](StudentCardPage& card) -> QWidget* { return createChargeListPanel(card.data(), kind, nullptr); },
            [index](StudentCardPage& card) {
                if (ChargeListPanel* panel = panelOf(card, index))
                    panel->setStudent(card.student().id());
            });
    }
    CardExtensions::registerMenuAction(CardExtensions::Menu::Platnosci, 10, QStringLiteral("Termin..."), payDay);
}
