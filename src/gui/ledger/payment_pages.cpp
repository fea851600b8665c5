#include "gui/ledger/payment_pages.h"

#include "core/data/data_module.h"
#include "core/data/student_hooks.h"
#include "core/register/current_student.h"
#include "gui/invoicing/number_tools_panel.h"
#include "gui/ledger/months_pages.h"
#include "gui/ledger/payments_tab.h"
#include "gui/main/page_registry.h"
#include "gui/register/card_extensions.h"
#include "gui/register/payer_chooser.h"
#include "gui/register/reposting_dialog.h"
#include "gui/register/student_card_page.h"
#include "gui/statements/register_pages.h"

#include <QTabWidget>

void registerPaymentPages()
{
    registerMainPage(10, QStringLiteral("TabSheet8"), [](PageContext& c) -> QWidget* {
        auto* sheets = new QTabWidget;
        sheets->addTab(new OfficeMonthsPage(c.data.adoc()), QStringLiteral("Bilans miesięczny"));
        addStatementRegisterTabs(sheets, c.data.adoc());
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
    CardExtensions::registerMenuAction(CardExtensions::Menu::Wplaty, 20, QStringLiteral("Zmień..."), onTab(&PaymentsTab::changeSelected));
    CardExtensions::registerMenuAction(CardExtensions::Menu::Wplaty, 30, QStringLiteral("Usuń"), onTab(&PaymentsTab::deleteSelected));
    CardExtensions::registerMenuAction(CardExtensions::Menu::Wplaty, 40, QStringLiteral("Zmień płatnika..."), onTab(&PaymentsTab::changePayer));
    CardExtensions::registerMenuAction(CardExtensions::Menu::Wplaty, 50, QStringLiteral("Obciążenia we wpłacie..."),
                                       onTab(&PaymentsTab::showCharges));
    // The last entry: the person's payments booked on an older record.
    CardExtensions::registerMenuAction(CardExtensions::Menu::Wplaty, 90, QStringLiteral("Przeksięgowanie wpłat..."), [](StudentCardPage& card) {
        TdaneDB& data = card.data();
        CurrentStudent* current = CurrentStudent::of(data);
        if (!current || current->id() <= 0)
            return;
        const qint64 student = current->id();
        if (repostPaymentsInteractively(&card, data.adoc(), data.who(), student)) {
            recalculateStudent(data, student);
            current->refresh();
        }
    });
}

QWidget* createCardPaymentsTab(TdaneDB& data, QWidget* parent)
{
    auto* tab = new PaymentsTab(data.adoc(), data.who(), parent);
    tab->setOperatorMode(&OfficeMonthsPage::operatorMode);
    tab->setPayerChooser([&data, tab](qint64 idw) { return Twplatnika(data, idw, false, tab).exec() == QDialog::Accepted; });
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
