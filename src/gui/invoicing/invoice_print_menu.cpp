#include "gui/invoicing/invoice_print_menu.h"

#include "core/data/data_module.h"
#include "core/security/new_security.h"
#include "gui/invoicing/invoice_print_action.h"
#include "gui/ledger/payments_tab.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"

namespace {
qint64 selectedPayment(StudentCardPage& card)
{
    const PaymentsTab* tab = card.findChild<PaymentsTab*>();
    return tab ? tab->selectedPayment() : 0;
}

CardExtensions::MenuAction printIn(InvoicePrintMode mode)
{
    return [mode](StudentCardPage& card) {
        const qint64 idw = selectedPayment(card);
        if (idw <= 0)
            return;
        InvoicePrintOptions options;
        options.mode = mode;
        options.login = card.data().security().login;
        options.displayName = card.data().security().NazwaUsera;
        InvoicePrintAction::print(card.data().adoc(), idw, options, &card);
    };
}
}

void registerInvoicePrinting()
{
    using CardExtensions::Menu;
    const auto paymentSelected = [](StudentCardPage& card) { return selectedPayment(card) > 0; };
    CardExtensions::registerMenuEntry(Menu::Wplaty, {40, QStringLiteral("Wydrukuj fakturę lub notę"), printIn(InvoicePrintMode::Normal),
                                                     paymentSelected});
    CardExtensions::registerMenuEntry(Menu::Wplaty, {41, QStringLiteral("Wydrukuj duplikat..."), printIn(InvoicePrintMode::Duplicate),
                                                     paymentSelected});
    CardExtensions::registerMenuEntry(Menu::Wplaty, {42, QStringLiteral("Poprzednie nazwisko"),
                                                     [](StudentCardPage&) {
                                                         InvoicePrintAction::setPoprzednieNazwisko(!InvoicePrintAction::poprzednieNazwisko());
                                                     },
                                                     {}, [] { return InvoicePrintAction::poprzednieNazwisko(); }});
}
