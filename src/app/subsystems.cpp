/*
 * Calls each subsystem's registration in a fixed order, so that their start-up steps, pages and
 * hooks exist before the client builds anything. The order starts with the register, then the
 * ledger, accounts, payments and invoicing. Tuition, statements, documents, collection, reports,
 * scholarship, payouts, decisions and applications follow. Invoice dispatch comes last and
 * receives invoicePdf.
 */
#include "app/subsystems.h"

#include "core/accounts/accounts_subsystem.h"
#include "core/invoicing/invoice_dispatch_step.h"
#include "core/ledger/ledger_registration.h"
#include "core/register/register_subsystem.h"
#include "gui/applications/applications_registration.h"
#include "gui/collection/collection_registration.h"
#include "gui/decisions/decisions_registration.h"
#include "gui/documents/document_pages.h"
#include "gui/invoicing/correction_menu.h"
#include "gui/invoicing/invoice_print_menu.h"
#include "gui/invoicing/proforma_tab.h"
#include "gui/ledger/additional_data_page.h"
#include "gui/ledger/charge_card_tabs.h"
#include "gui/ledger/payment_pages.h"
#include "gui/ledger/recalculate_balances_button.h"
#include "gui/payouts/payouts_registration.h"
#include "gui/register/register_pages.h"
#include "gui/reports/reports_tabs.h"
#include "gui/scholarship/scholarship_card_tab.h"
#include "gui/statements/statement_registration.h"
#include "gui/tuition/tuition_registration.h"
#include "print/invoice_layout.h"

void registerSubsystems()
{
    // The dictionaries and the current student come first: later start-up
    // steps and pages rely on them.
    registerRegister();
    // Where a subsystem has both a core and a gui registration, the gui one follows its core one:
    // register pages after registerRegister, ledger pages after registerLedger.
    registerRegisterPages();
    registerLedger();
    registerLedgerPages();
    registerChargeCardTabs();
    registerRecalculateBalancesTool();
    registerAccounts();
    registerPaymentPages();
    registerInvoicePrinting();
    registerCorrections();
    registerProFormaTab();
    registerTuitionPages();
    registerStatementWindows();
    registerDocumentPages();
    registerCollectionPages();
    registerReportsPages();
    registerScholarshipPages();
    registerPayoutPages();
    registerDecisionPages();
    registerApplicationsPages();
    // After the recalculation: the walk mails what waits once balances are stored.
    registerInvoiceDispatch(invoicePdf);
}
