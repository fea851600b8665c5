/*
 * Checks that the student card, built with every register and ledger extension registered, hosts
 * the charge lists and the pay-day action. Three charges are inserted first, then a main window
 * and card page are opened over a second connection. The message hook answers Yes to everything,
 * and `runDialog` answers the pay-day dialog with day 31. The current student is moved with
 * `locate` to show that the panels on tabs 1 and 2 follow it. A menu action found by its caption
 * then moves due dates under a watched progress window. All windows are destroyed inside an inner
 * block before tabs 1 and 2 are re-registered empty.
 */
#include "core/data/data_module.h"
#include "core/ledger/charges.h"
#include "core/ledger/ledger_registration.h"
#include "core/register/current_student.h"
#include "core/register/register_subsystem.h"
#include "core/security/new_security.h"
#include "gui/card_window.h"
#include "gui/ledger/charge_card_tabs.h"
#include "gui/ledger/charge_list_panel.h"
#include "gui/ledger/pay_day_dialog.h"
#include "gui/main/main_window.h"
#include "gui/progress_watch.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"
#include "gui/screenshot.h"
#include "gui/widgets/message_box.h"
#include "support/test_database.h"

#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

namespace {
class ChargeCardTabsTest : public DatabaseTest {};
}

// The charge lists as the card hosts them: tabs 1 and 2 follow the current
// student, and "Termin..." of the "Płatności" menu moves the tuition charges.
TEST_F(ChargeCardTabsTest, TheCardHostsTheListsAndThePayDay)
{
    Database& db = this->db();
    db.exec(QStringLiteral("insert into studenci (ID, Nazwisko, Imie, status) values (1, 'Nowak', 'Jan', 0), (2, 'Zając', 'Ewa', 0)"));
    // Each charge is 100: student 1 has one due 10 Nov 2026 and one due 10 Jan 2027, and student 2
    // has one due 10 Nov 2026; each add must return no error text.
    for (const auto& [student, title, due] : {std::tuple{1, "Czesne za listopad", QDate(2026, 11, 10)},
                                             std::tuple{1, "Czesne za styczeń", QDate(2027, 1, 10)},
                                             std::tuple{2, "Legitymacja", QDate(2026, 11, 10)}})
        ASSERT_TRUE(TObciazenia(db, QStringLiteral("t")).Dodaj({student, QString::fromUtf8(title), Money::fromWhole(100), due}).isEmpty());
    // Registered before the card page is built below, which then carries charge panels at tab
    // indexes 1 and 2.
    registerRegister();
    registerLedger();
    registerChargeCardTabs();
    {
        // The scope makes the page, window and data go before the tab registrations are
        // overwritten at the end.
        auto data = std::make_unique<TdaneDB>(openAnother());
        data->security().LogFull();
        data->setWho(QStringLiteral("Anna Kwiatkowska"));
        Messages::setHook([](Messages::Kind, const QString&, const QString&) { return QMessageBox::Yes; });
        auto window = std::make_unique<Tmain>(*data, Tmain::Options{false, 10000, 1280});
        window->afterCreate();
        PageContext context{*data, *window};
        auto page = std::make_unique<StudentCardPage>(context);
        int payDay = 31;
        // Captures `payDay` by reference, so the value could be changed before the action runs;
        // the cast throws if some other dialog is run.
        page->runDialog = [&payDay](QDialog& d) {
            auto& dialog = dynamic_cast<Tnowydzien&>(d);
            dialog.dzienBox()->setValue(payDay);
            dialog.accept();
            return dialog.result();
        };
        showOnCardPage(*window, *page);
        // `locate` makes student 1 current, and both panels reload for that student.
        ASSERT_TRUE(CurrentStudent::of(*data)->locate(1));

        auto* due = qobject_cast<ChargeListPanel*>(page->Rzpagecontrol1->widget(1));
        auto* unpaid = qobject_cast<ChargeListPanel*>(page->Rzpagecontrol1->widget(2));
        ASSERT_TRUE(due && unpaid);
        // The unpaid panel (tab 2) lists both of student 1's charges, while the due panel (tab 1)
        // lists one of them.
        page->Rzpagecontrol1->setCurrentIndex(2);
        EXPECT_EQ(unpaid->ids().size(), 2);
        page->Rzpagecontrol1->setCurrentIndex(1);
        EXPECT_EQ(due->ids().size(), 1);
        screenshot(window.get(), QStringLiteral("karta_zaleglosci"));
        // The due panel follows the new current student without its tab being reselected, and
        // shows student 2's single charge.
        ASSERT_TRUE(CurrentStudent::of(*data)->locate(2));
        EXPECT_EQ(due->studentId(), 2);
        EXPECT_EQ(due->ids().size(), 1);

        ASSERT_TRUE(CurrentStudent::of(*data)->locate(1));
        const auto entries = CardExtensions::menuActions(CardExtensions::Menu::Platnosci);
        auto termin = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.caption == QStringLiteral("Termin..."); });
        ASSERT_NE(termin, entries.end());
        // The walk runs in a progress window that is gone when it is over.
        ProgressWatch watch;
        termin->run(*page);
        EXPECT_EQ(watch.shown, QStringList{QStringLiteral("Obciążenia|System zmienia terminy płatności...")});
        EXPECT_EQ(page->findChildren<ProgressWindow*>().size(), 0);
        // Day 31 moves 10 Nov to 30 Nov, since November has 30 days, and 10 Jan to 31 Jan; a count
        // of 2 also shows student 2's charge, due the same November day, was left unmoved.
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from obciazenia where DataWymagalnosci in "
                                           "('2026-11-30 00:00:00', '2027-01-31 00:00:00')"))
                      .toInt(),
                  2);
        // The page is destroyed before the window that hosts it, then the hook is cleared.
        page.reset();
        window.reset();
        Messages::setHook({});
    }
    // Overwrites tabs 1 and 2 with empty entries so the charge panels do not stay registered after
    // this test.
    CardExtensions::registerTab(1, {}, {});
    CardExtensions::registerTab(2, {}, {});
}
