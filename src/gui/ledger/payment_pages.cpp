#include "gui/ledger/payment_pages.h"

#include "core/data/data_module.h"
#include "core/data/student_hooks.h"
#include "core/register/current_student.h"
#include "gui/invoicing/number_tools_panel.h"
#include "gui/ledger/months_pages.h"
#include "gui/ledger/payments_tab.h"
#include "gui/main/page_registry.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"

#include <QTabWidget>

void registerPaymentPages()
{
    registerMainPage(10, QStringLiteral("TabSheet8"), [](PageContext& c) -> QWidget* {
        auto* sheets = new QTabWidget;
        sheets->addTab(new OfficeMonthsPage(c.data.adoc()), QStringLiteral("Bilans miesięczny"));
        return sheets;
    });
    registerMainPage(12, QStringLiteral("TabSheet11"), [](PageContext& c) -> QWidget* { return new NumberToolsPanel(c.data.adoc()); });

    // The card's tabs "Wpłaty" (0) and "Miesiące" (9) and its "Wpłaty" menu.
    CardExtensions::registerTab(0, [](StudentCardPage& card) { return createCardPaymentsTab(card.data(), nullptr); });
    CardExtensions::registerTab(9, [](StudentCardPage& card) { return createCardMonthsTab(card.data(), nullptr); });
    auto onTab = [](void (PaymentsTab::*action)()) {
        return [action](StudentCardPage& card) {
            if (PaymentsTab* tab = card.findChild<PaymentsTab*>())
                (tab->*action)();
        };
    };
    CardExtensions::registerMenuAction(CardExtensions::Menu::Wplaty, 10, QStringLiteral("Dodaj..."), onTab(&PaymentsTab::addPayment));
    CardExtensions::registerMenuAction(CardExtensions::Menu::Wplaty, 30, QStringLiteral("Usuń"), onTab(&PaymentsTab::deleteSelected));
}

QWidget* createCardPaymentsTab(TdaneDB& data, QWidget* parent)
{
    auto* tab = new PaymentsTab(data.adoc(), data.who(), parent);
    tab->setOperatorMode(&OfficeMonthsPage::operatorMode);
    CurrentStudent* current = CurrentStudent::of(data);
    tab->setAfterChange([&data, current](qint64 studentId) {
        recalculateStudent(data, studentId);
        if (current)
            current->refresh();
    });
    if (current) {
        QObject::connect(current, &CurrentStudent::changed, tab, &PaymentsTab::setStudent);
        tab->setStudent(current->id());
    }
    return tab;
}

QWidget* createCardMonthsTab(TdaneDB& data, QWidget* parent)
{
    auto* tab = new StudentMonthsTab(data.adoc(), data.who(), parent);
    if (CurrentStudent* current = CurrentStudent::of(data)) {
        QObject::connect(current, &CurrentStudent::changed, tab, &StudentMonthsTab::setStudent);
        tab->setStudent(current->id());
    }
    return tab;
}
