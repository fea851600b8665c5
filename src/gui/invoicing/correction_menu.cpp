/*
 * Registers three "Wpłaty" menu entries that act on the selected payment's correction. "Korekta"
 * asks Corrections whether the payment can be corrected and for its lines. It runs the reason
 * dialog and then the number dialog, turns the edited lines into withdrawals and repricings, and
 * adds the correction. "Usuń korektę" removes one. After an attempt both refresh the balance and
 * the card, except when the reason dialog is cancelled. The enabling tests run the same
 * Corrections queries and read any exception as "disabled".
 */
#include "gui/invoicing/correction_menu.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/student_hooks.h"
#include "core/invoicing/corrections.h"
#include "core/security/new_security.h"
#include "gui/invoicing/correction_number_dialog.h"
#include "gui/invoicing/correction_reason_dialog.h"
#include "gui/invoicing/invoice_print_action.h"
#include "gui/ledger/months_pages.h"
#include "gui/register/card_extensions.h"
#include "core/register/current_student.h"
#include "gui/register/student_card_page.h"
#include "gui/widgets/message_box.h"

namespace {
// Tests answer dialogs through the card's runDialog hook; without one the dialog runs modally.
int run(StudentCardPage& card, QDialog& dialog)
{
    return card.runDialog ? card.runDialog(dialog) : dialog.exec();
}

// The balance is recalculated and the card read again after every attempt,
// as the payment list shows the payment's documents.
void refresh(StudentCardPage& card)
{
    recalculateStudent(card.data(), card.student().id());
    card.rereadStudent();
}

void korekta(StudentCardPage& card)
{
    const qint64 idw = CardExtensions::selectedPayment(card);
    // A selected payment id of zero or less means nothing is selected, and nothing is done.
    if (idw <= 0)
        return;
    Database& db = card.data().adoc();
    Corrections service(db, card.data().who());
    try {
        const std::optional<DocumentKind> kind = service.correctable(idw);
        const QList<CorrectionLine> lines = service.linesToCorrect(idw);
        CorrectionReasonDialog reason(lines, &card);
        // Line dialogs opened from the reason dialog go through the same hook, so a test answers
        // them too.
        reason.runDialog = [&card](QDialog& d) { return run(card, d); };
        // Cancelling the reason dialog returns before anything is stored and without a refresh.
        if (run(card, reason) != QDialog::Accepted)
            return;
        Tfrmnumer2 number(db, card.student().id(), *kind, OfficeMonthsPage::operatorMode(), &card);
        // Cancelling at the number stage also stores nothing, but the card is still refreshed.
        if (run(card, number) != QDialog::Accepted) {
            refresh(card);
            return;
        }
        NewCorrection c;
        c.idw = idw;
        c.reason = reason.reason();
        c.number = number.number();
        c.operatorMode = OfficeMonthsPage::operatorMode();
        // Each line becomes at most one change. Quantity 0 withdraws the line by its ido.
        // Otherwise a changed amount, e.g. 500 to 450, reprices it. A line left at quantity 1 with
        // its own amount is left out.
        for (const CorrectionLine& l : reason.lines()) {
            if (l.iloscKor == 0)
                c.withdraw << l.ido;
            else if (l.kwotaKor != l.kwota)
                c.reprice.append({l.ido, l.kwotaKor});
        }
        service.add(c);
    } catch (const CorrectionRefused& e) {
        Messages::error(&card, e.message());
    } catch (const DbError& e) {
        card.data().saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(&card, e.message());
    }
    // Runs after success and after either caught failure.
    refresh(card);
}

void usunKorekte(StudentCardPage& card)
{
    const qint64 idw = CardExtensions::selectedPayment(card);
    if (idw <= 0)
        return;
    try {
        Corrections(card.data().adoc(), card.data().who()).remove(idw);
    } catch (const DbError& e) {
        card.data().saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(&card, e.message());
    }
    refresh(card);
}

// Shared enabling test: false without a selected payment or when the card can't be modified. A
// query that throws anything derived from std::exception also gives false.
bool answers(StudentCardPage& card, const std::function<bool(Corrections&, qint64)>& ask)
{
    const qint64 idw = CardExtensions::selectedPayment(card);
    if (idw <= 0 || !card.canModify())
        return false;
    try {
        Corrections service(card.data().adoc(), card.data().who());
        return ask(service, idw);
    } catch (const std::exception&) {
        return false;
    }
}
}

void registerCorrections()
{
    using CardExtensions::Menu;
    // "Korekta" is enabled when the payment has a correctable document kind. "Usuń korektę" is
    // enabled when show finds a correction.
    CardExtensions::registerMenuEntry(Menu::Wplaty, {43, QStringLiteral("Korekta"), korekta, [](StudentCardPage& card) {
                                                         return answers(card, [](Corrections& s, qint64 idw) { return s.correctable(idw).has_value(); });
                                                     }});
    CardExtensions::registerMenuEntry(Menu::Wplaty, {44, QStringLiteral("Usuń korektę"), usunKorekte, [](StudentCardPage& card) {
                                                         return answers(card, [](Corrections& s, qint64 idw) { return s.show(idw).has_value(); });
                                                     }});
    // The print entry has no enabling test and returns when no payment is selected. It prints in
    // Correction mode under the current user's login and display name.
    CardExtensions::registerMenuEntry(Menu::Wplaty, {45, QStringLiteral("Wydrukuj korektę/notę korekcyjną"), [](StudentCardPage& card) {
                                                         const qint64 idw = CardExtensions::selectedPayment(card);
                                                         if (idw <= 0)
                                                             return;
                                                         InvoicePrintOptions options;
                                                         options.mode = InvoicePrintMode::Correction;
                                                         options.login = card.data().security().login;
                                                         options.displayName = card.data().security().NazwaUsera;
                                                         InvoicePrintAction::print(card.data().adoc(), idw, options, &card);
                                                     }});
}
