/*
 * Implements the student card's debt-collection actions: statements of debts, upcoming charges and
 * payments, transfer slips, and demand letters. Each action first resolves the card's student
 * through current(), which turns a DbError into a logged error and a message and then yields no
 * value. Actions that need a period ask for one next, then run their database and printing work
 * inside guarded(), which handles DbError the same way. Dialogs go through run(), so a
 * card-supplied runDialog hook replaces exec() when set. chooseLetterFile() and slipPrinter()
 * return function-local static hooks by reference, so assigning to them changes every later call.
 */
#include "core/collection/account_statements.h"
#include "core/collection/demand_letters.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/register/current_student.h"
#include "core/util/clock.h"
#include "gui/collection/collection_registration.h"
#include "gui/collection/delivery_dialog.h"
#include "gui/register/student_card_page.h"
#include "gui/statements/statement_printing.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/period_dialog.h"
#include "print/collection_layouts.h"
#include "print/report_output.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>

namespace {
const QString letterCaption = QStringLiteral("Wezwanie");

// Returns no value both for an empty student and for a failed lookup. On failure the full error
// text goes to the error log and the short message is shown, so callers just stop.
std::optional<StatementStudent> current(StudentCardPage& card)
{
    if (card.student().isEmpty())
        return std::nullopt;
    try {
        return AccountStatements::student(card.data().adoc(), card.student().id());
    } catch (const DbError& e) {
        card.data().saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(&card, e.message());
        return std::nullopt;
    }
}

int run(StudentCardPage& card, QDialog& dialog)
{
    // Uses the card's runDialog hook when one is set, otherwise a modal exec(). Callers compare
    // the result with QDialog::Accepted.
    return card.runDialog ? card.runDialog(dialog) : dialog.exec();
}

// The period dialog with its default; no value when cancelled.
std::optional<DayPeriod> askPeriod(StudentCardPage& card, const DayPeriod& proposed)
{
    // The question asks about charges, but slips() asks it too with its own proposed bounds.
    // Cancelling yields no value, and the caller then returns before any query.
    Tfrmokres dialog(QStringLiteral("Za jaki okres chcesz wydrukować obciążenia?"), proposed.from, proposed.to, periodProblem, &card);
    if (run(card, dialog) != QDialog::Accepted)
        return std::nullopt;
    return DayPeriod{dialog.od(), dialog.to()};
}

// Catches only DbError, logging fullText() and showing message(); any other exception propagates.
// A return inside work only ends the action.
template <typename Work>
void guarded(StudentCardPage& card, Work work)
{
    try {
        work();
    } catch (const DbError& e) {
        card.data().saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(&card, e.message());
    }
}
}

std::function<QString(QWidget*)>& CollectionActions::chooseLetterFile()
{
    // The default hook is a save dialog with no filter. An empty result means cancelled, and
    // letter() then stops.
    static std::function<QString(QWidget*)> choose = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Zapisz wezwanie"));
    };
    return choose;
}

std::function<void(QPrinter&)>& CollectionActions::slipPrinter()
{
    // The default leaves the printer as constructed, so the slips go to the default printer
    // without a print dialog.
    static std::function<void(QPrinter&)> ready = [](QPrinter&) {};
    return ready;
}

void CollectionActions::debts(StudentCardPage& card)
{
    const std::optional<StatementStudent> s = current(card);
    if (!s)
        return;
    guarded(card, [&] {
        // Today is read once, so the debts query and the report header use the same date.
        const QDate today = Clock::today();
        TfrmWezwanie dialog(card.data(), s->id, card.lines().email,
                            debtsStatementReport(*s, AccountStatements::debts(card.data().adoc(), s->id, today), today), &card);
        // The result is ignored because the delivery dialog prints, saves or mails by itself.
        run(card, dialog);
    });
}

void CollectionActions::upcoming(StudentCardPage& card)
{
    const std::optional<StatementStudent> s = current(card);
    if (!s)
        return;
    const std::optional<DayPeriod> period = askPeriod(card, upcomingChargesPeriod(Clock::today()));
    if (!period)
        return;
    guarded(card, [&] {
        StatementPrinting::print(upcomingStatementReport(*s, AccountStatements::upcoming(card.data().adoc(), s->id, *period), Clock::today()),
                                 &card);
    });
}

void CollectionActions::payments(StudentCardPage& card)
{
    const std::optional<StatementStudent> s = current(card);
    if (!s)
        return;
    guarded(card, [&] {
        // No period is asked here. The interest setting comes from the student record's
        // jakieodsetki.
        StatementPrinting::print(paymentsStatementReport(*s, AccountStatements::payments(card.data().adoc(), s->id, s->jakieodsetki), Clock::today()),
                                 &card);
    });
}

void CollectionActions::slips(StudentCardPage& card)
{
    const std::optional<StatementStudent> s = current(card);
    if (!s)
        return;
    const std::optional<DayPeriod> period = askPeriod(card, transferSlipsPeriod(Clock::today()));
    if (!period)
        return;
    guarded(card, [&] {
        // One print job per slip, on the default printer.
        for (const Report& slip : transferSlipReports(*s, AccountStatements::slips(card.data().adoc(), s->id, *period))) {
            // A fresh printer per slip gives each print job its own document name.
            QPrinter printer(QPrinter::HighResolution);
            printer.setDocName(slip.title());
            // The hook runs after setDocName, so redirecting the output keeps the slip's title.
            slipPrinter()(printer);
            const QString problem = printReport(slip, printer);
            if (!problem.isEmpty()) {
                Messages::error(&card, problem);
                // This return leaves the lambda, so the first failing slip stops the remaining
                // ones. Slips already sent stay printed.
                return;
            }
        }
    });
}

void CollectionActions::letter(StudentCardPage& card, int kind, bool annotation)
{
    if (card.student().isEmpty())
        return;
    // The template is checked before any database work, so a missing template never reaches the
    // confirmation or the save dialog.
    if (!QFileInfo::exists(DemandLetters::templatePath(kind))) {
        Messages::error(&card, QStringLiteral("Nie znaleziono dokumentu MS Word do wydruku."), letterCaption);
        return;
    }
    guarded(card, [&] {
        Database& db = card.data().adoc();
        const std::optional<LetterStudent> s = DemandLetters::student(db, card.student().id());
        if (!s)
            return;
        // A non-empty text means the check found nothing owed. The user must confirm to go on, and
        // declining stops before a file is chosen.
        if (const QString nothing = DemandLetters::owesNothingText(*s);
            !nothing.isEmpty() && !Messages::confirm(&card, nothing + QStringLiteral(" Czy mimo to utworzyć wezwanie?")))
            return;
        const QString target = chooseLetterFile()(&card);
        if (target.isEmpty())
            return;
        DemandLetters::Request r;
        r.student = card.student().id();
        r.kind = kind;
        r.annotation = annotation;
        r.target = target;
        // The save dialog asked before a file was replaced.
        r.overwrite = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // make() takes a list of requests. Exactly one is passed here, and value(0) takes its
        // outcome.
        const DemandLetters::Outcome o = DemandLetters::make(db, {r}).value(0);
        QApplication::restoreOverrideCursor();
        if (!o.ok()) {
            Messages::error(&card, o.problem, letterCaption);
            return;
        }
        // A pdfProblem after ok() means the Word document was written but the PDF was not, so it
        // is a warning rather than an error.
        if (!o.pdfProblem.isEmpty())
            Messages::warning(&card, QStringLiteral("Pomyślnie zapisano dokument MS Word, ale nie utworzono pliku PDF.\n") + o.pdfProblem,
                              letterCaption);
        else
            Messages::information(&card, QStringLiteral("Pomyślnie zapisano dokument MS Word"), letterCaption);
    });
}
