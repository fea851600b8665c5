/*
 * Registers the "Wpłaty" entries that print the selected payment's document. printIn builds each
 * entry's action from a print mode and a preview switch. It fills the options with the current
 * user's login and display name. The print and preview entries are enabled only while a payment is
 * selected. "Poprzednie nazwisko" only toggles the shared flag that every later print reads.
 */
#include "gui/invoicing/invoice_print_menu.h"

#include "core/data/data_module.h"
#include "core/security/new_security.h"
#include "gui/invoicing/invoice_print_action.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"

namespace {
CardExtensions::MenuAction printIn(InvoicePrintMode mode, bool preview = false)
{
    // Mode and preview are captured by value, so each entry keeps its own.
    return [mode, preview](StudentCardPage& card) {
        const qint64 idw = CardExtensions::selectedPayment(card);
        // Returns when no payment is selected, independently of the entry's enabling test.
        if (idw <= 0)
            return;
        InvoicePrintOptions options;
        options.mode = mode;
        options.login = card.data().security().login;
        options.displayName = card.data().security().NazwaUsera;
        if (preview)
            InvoicePrintAction::preview(card.data().adoc(), idw, options, &card);
        else
            InvoicePrintAction::print(card.data().adoc(), idw, options, &card);
    };
}
}

void registerInvoicePrinting()
{
    using CardExtensions::Menu;
    const auto paymentSelected = [](StudentCardPage& card) { return CardExtensions::selectedPayment(card) > 0; };
    CardExtensions::registerMenuEntry(Menu::Wplaty, {40, QStringLiteral("Wydrukuj fakturę lub notę"), printIn(InvoicePrintMode::Normal),
                                                     paymentSelected});
    // The same document on screen first; its print button prints it.
    CardExtensions::registerMenuEntry(Menu::Wplaty, {40, QStringLiteral("Podgląd faktury lub noty..."),
                                                     printIn(InvoicePrintMode::Normal, true), paymentSelected});
    CardExtensions::registerMenuEntry(Menu::Wplaty, {41, QStringLiteral("Wydrukuj duplikat..."), printIn(InvoicePrintMode::Duplicate),
                                                     paymentSelected});
    // The enabling slot is left empty. The last lambda reports the entry's check state from the
    // shared flag, which the action toggles.
    CardExtensions::registerMenuEntry(Menu::Wplaty, {42, QStringLiteral("Poprzednie nazwisko"),
                                                     [](StudentCardPage&) {
                                                         InvoicePrintAction::setPoprzednieNazwisko(!InvoicePrintAction::poprzednieNazwisko());
                                                     },
                                                     {}, [] { return InvoicePrintAction::poprzednieNazwisko(); }});
}
