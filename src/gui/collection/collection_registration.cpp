/*
 * Registers the collection features with the card and the reports page. Four statement actions go
 * into the Wplaty menu at orders 10–13, and the Platnosci menu gets one entry per
 * DemandLetters::menuItems() item from order 50 upward. CardDemandsTab goes in at index 8 of the
 * card's page control, and "Windykacja" goes on the reports page.
 */
#include "gui/collection/collection_registration.h"

#include "core/collection/demand_letters.h"
#include "gui/collection/debtor_reports_tab.h"
#include "gui/collection/demands_tab.h"
#include "gui/main/tabbed_page.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"

#include <QTabWidget>

namespace {
constexpr int windykacjaTab = 8;
}

void registerCollectionPages()
{
    using CardExtensions::Menu;
    CardExtensions::registerMenuAction(Menu::Wplaty, 10, QStringLiteral("Wpłaty..."), CollectionActions::payments);
    CardExtensions::registerMenuAction(Menu::Wplaty, 11, QStringLiteral("Obciążenia..."), CollectionActions::upcoming);
    CardExtensions::registerMenuAction(Menu::Wplaty, 12, QStringLiteral("Długi..."), CollectionActions::debts);
    CardExtensions::registerMenuAction(Menu::Wplaty, 13, QStringLiteral("Blankiety..."), CollectionActions::slips);
    int order = 50;
    for (const DemandLetters::MenuItem& item : DemandLetters::menuItems()) {
        // Copied into locals so the lambda captures plain values rather than the loop's item.
        const int kind = item.kind;
        const bool annotation = item.annotation;
        CardExtensions::registerMenuAction(Menu::Platnosci, order++, item.caption,
                                           [kind, annotation](StudentCardPage& card) { CollectionActions::letter(card, kind, annotation); });
    }
    CardExtensions::registerTab(
        windykacjaTab, [](StudentCardPage& card) -> QWidget* { return new CardDemandsTab(card); },
        [](StudentCardPage& card) {
            // The refresh callback reloads only when the widget at that index really is a
            // CardDemandsTab; qobject_cast gives null otherwise and nothing happens. The index
            // must match the one given to registerTab.
            if (auto* tab = qobject_cast<CardDemandsTab*>(card.Rzpagecontrol1->widget(windykacjaTab)))
                tab->load();
        });
    registerPageTab(6, 20, QStringLiteral("Windykacja"), [](PageContext& c) -> QWidget* { return new DebtorReportsTab(c.data); });
}
