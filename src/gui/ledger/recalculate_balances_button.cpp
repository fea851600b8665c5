/*
 * Runs the balance and interest recalculation of active students from a push button and shows its
 * progress in the caption. run() is the only entry point: it blocks a second start, marks the main
 * window busy, lets the recalculation service work while events keep flowing, reports a stop cause
 * or a database error, then restores the caption, the button and the busy mark, and finally
 * refreshes the current student.
 */
#include "gui/ledger/recalculate_balances_button.h"

#include "core/data/data_module.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/ledger_registration.h"
#include "core/ledger/recalculation_service.h"
#include "core/register/current_student.h"
#include "gui/main/tabbed_page.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QMainWindow>

namespace {
// The caption restored after every run, whether it finished, stopped or failed.
const QString idleCaption = QStringLiteral("Przelicz salda");
}

RecalculateBalancesButton::RecalculateBalancesButton(TdaneDB& data, QMainWindow* main, QWidget* parent)
    : QPushButton(idleCaption, parent), data_(data), main_(main)
{
    setObjectName(QStringLiteral("przeliczSalda"));
    connect(this, &QPushButton::clicked, this, &RecalculateBalancesButton::run);
}

void RecalculateBalancesButton::run()
{
    // running_ matters because processEvents in the progress callback can deliver a second click
    // while the walk runs.
    if (running_ || !automaticRecalculation())
        return;
    running_ = true;
    setEnabled(false);
    // Busy: the card does not follow students while the walk runs.
    if (main_)
        main_->setProperty("tag", 1);
    try {
        BalanceRecalculation service(data_.adoc(), data_.who(), holidayCalendar());
        // The callback turns the caption into e.g. "37/120" and processes events, so the window
        // repaints and stays responsive during the walk.
        lastCount_ = service.recalculateActive({}, [this](int done, int total) {
            setText(QStringLiteral("%1/%2").arg(done).arg(total));
            QApplication::processEvents();
        });
        if (!service.stopCause().isEmpty())
            Messages::error(this, QStringLiteral("Przeliczanie przerwano: ") + service.stopCause());
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
    }
    // Reached after success, after a stop and after a caught DbError alike, so the busy mark and
    // the button are always restored.
    if (main_)
        main_->setProperty("tag", 0);
    setText(idleCaption);
    setEnabled(true);
    running_ = false;
    // Runs after running_ is cleared, so the card shows the recalculated balances; a database
    // error here is only logged.
    if (CurrentStudent* current = CurrentStudent::of(data_)) {
        try {
            current->refresh();
        } catch (const DbError& e) {
            data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
    }
}

void registerRecalculateBalancesTool()
{
    // The factory builds the button on the reports page (6) from the page context's data and main
    // window.
    registerPageTool(6, 10, [](PageContext& c) -> QWidget* { return new RecalculateBalancesButton(c.data, &c.main); });
}
