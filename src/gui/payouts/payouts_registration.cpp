/*
 * Registers the payout screens. On the scholarship page it adds the transfer batch tab at order 40
 * and the cash book tab at order 50. On the student card's "Płatności" menu it adds "Dodaj do
 * paczki BGK" at order 60, which passes the card's name and payout account to CardAddition::add.
 */
#include "gui/payouts/payouts_registration.h"

#include "gui/main/tabbed_page.h"
#include "gui/payouts/card_addition.h"
#include "gui/payouts/cash_book_tab.h"
#include "gui/payouts/payout_batch_tab.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"

namespace {
// Both tabs are registered on this page index.
constexpr int scholarshipPage = 8;
}

void registerPayoutPages()
{
    // Each factory creates a new widget over the context's data.
    registerPageTab(scholarshipPage, 40, QStringLiteral("Przelewy"), [](PageContext& c) -> QWidget* { return new PayoutBatchTab(c.data); });
    registerPageTab(scholarshipPage, 50, QStringLiteral("Raport kasowy"), [](PageContext& c) -> QWidget* { return new CashBookTab(c.data); });
    CardExtensions::registerMenuAction(CardExtensions::Menu::Platnosci, 60, QStringLiteral("Dodaj do paczki BGK"), [](StudentCardPage& card) {
        // The name and the payout account as the card shows them; "<Brak>" is no account.
        const QString konto = card.lines().kontoWyplaty == QLatin1String("<Brak>") ? QString() : card.lines().kontoWyplaty;
        // The card's runDialog is passed through, so whatever answers the card's dialogs also
        // answers this one. The result of add is not used.
        CardAddition::add(&card, card.data(), card.lines().name, konto, card.runDialog);
    });
}
