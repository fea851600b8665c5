/*
 * Wires the ledger into the main window and the student card: it registers main page 12, card tabs
 * 0 and 9, and the entries of the card's "Wpłaty" menu. The menu entries do no work of their own.
 * Each one looks up the card's PaymentsTab when it is used and runs one of its member functions,
 * while another member decides whether the entry is enabled. The tab factories give each tab the
 * data module's database and the clerk's name, and connect it to cardRefreshed so that a refreshed
 * card passes its student on.
 */
#include "gui/ledger/payment_pages.h"

#include "core/data/data_module.h"
#include "core/data/student_hooks.h"
#include "core/register/current_student.h"
#include "gui/invoicing/number_tools_panel.h"
#include "gui/ledger/months_pages.h"
#include "gui/ledger/payments_tab.h"
#include "gui/main/diagnostics_page.h"
#include "gui/main/page_registry.h"
#include "gui/register/card_extensions.h"
#include "gui/register/payer_chooser.h"
#include "gui/register/reposting_dialog.h"
#include "gui/register/student_card_page.h"

void registerPaymentPages()
{
    // Page 10 ("Bilans miesięczny" with the statement registers beside it)
    // is registered with the statements, which build on these months.
    registerMainPage(12, QStringLiteral("TabSheet11"), [](PageContext& c) -> QWidget* {
        // Page 12 is a diagnostics page that holds the number tools for the same database.
        return new DiagnosticsPage(c.data, new NumberToolsPanel(c.data.adoc()));
    });

    // The card's tabs "Wpłaty" (0) and "Miesiące" (9) and its "Wpłaty" menu.
    CardExtensions::registerTab(0, createCardPaymentsTab);
    CardExtensions::registerTab(9, createCardMonthsTab);
    // Each entry runs on the card's payments tab and follows that tab's rule.
    const auto entry = [](int order, const char* caption, void (PaymentsTab::*action)(), bool (PaymentsTab::*rule)() const) {
        CardExtensions::registerMenuEntry(CardExtensions::Menu::Wplaty,
                                          {order, QString::fromUtf8(caption),
                                           [action](StudentCardPage& card) {
                                               if (PaymentsTab* tab = card.findChild<PaymentsTab*>())
                                                   (tab->*action)();
                                           },
                                           [rule](StudentCardPage& card) {
                                               const PaymentsTab* tab = card.findChild<PaymentsTab*>();
                                               return tab && (tab->*rule)();
                                           }});
    };
    // Other card code can ask for the selected payment; it gets 0 when the tab is absent or
    // nothing is selected.
    CardExtensions::setSelectedPayment([](StudentCardPage& card) -> qint64 {
        const PaymentsTab* tab = card.findChild<PaymentsTab*>();
        return tab ? tab->selectedPayment() : 0;
    });
    entry(10, "Dodaj...", &PaymentsTab::addPayment, &PaymentsTab::canAdd);
    entry(20, "Zmień...", &PaymentsTab::changeSelected, &PaymentsTab::canChangeOrDelete);
    entry(30, "Usuń", &PaymentsTab::deleteSelected, &PaymentsTab::canChangeOrDelete);
    entry(40, "Zmień płatnika...", &PaymentsTab::changePayer, &PaymentsTab::canChangePayer);
    entry(50, "Obciążenia we wpłacie...", &PaymentsTab::showCharges, &PaymentsTab::hasSelection);
    // The last entry: the person's payments booked on an older record.
    CardExtensions::registerMenuAction(CardExtensions::Menu::Wplaty, 90, QStringLiteral("Przeksięgowanie wpłat..."), [](StudentCardPage& card) {
        TdaneDB& data = card.data();
        CurrentStudent* current = CurrentStudent::of(data);
        // With no current student, or an id that is not positive, the action does nothing.
        if (!current || current->id() <= 0)
            return;
        const qint64 student = current->id();
        // Recalculation and the refresh of the current student follow only when the re-posting
        // returns true.
        if (repostPaymentsInteractively(&card, data.adoc(), data.who(), student)) {
            recalculateStudent(data, student);
            current->refresh();
        }
    });
}

QWidget* createCardPaymentsTab(StudentCardPage& card)
{
    TdaneDB& data = card.data();
    auto* tab = new PaymentsTab(data.adoc(), data.who());
    tab->setOperatorMode(&OfficeMonthsPage::operatorMode);
    // The payer chooser opens Twplatnika for the payment, parented to the tab, and reports whether
    // it was accepted.
    tab->setPayerChooser([&data, tab](qint64 idw) { return Twplatnika(data, idw, false, tab).exec() == QDialog::Accepted; });
    CurrentStudent* current = &card.student();
    // After each change the student is recalculated and the card's current student refreshed. data
    // is captured by reference and current by pointer, so both must outlive the tab.
    tab->setAfterChange([&data, current](qint64 studentId) {
        recalculateStudent(data, studentId);
        current->refresh();
    });
    // cardRefreshed hands the tab each new student; the direct setStudent call below fills it for
    // the student already on the card.
    QObject::connect(&card, &StudentCardPage::cardRefreshed, tab, &PaymentsTab::setStudent);
    tab->setStudent(current->id());
    return tab;
}

QWidget* createCardMonthsTab(StudentCardPage& card)
{
    auto* tab = new StudentMonthsTab(card.data().adoc(), card.data().who());
    // Same wiring as the payments tab: each card refresh passes its student, and the first fill
    // uses the card's current student.
    QObject::connect(&card, &StudentCardPage::cardRefreshed, tab, &StudentMonthsTab::setStudent);
    tab->setStudent(card.student().id());
    return tab;
}
