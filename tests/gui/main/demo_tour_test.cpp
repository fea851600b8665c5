#include "core/data/data_module.h"
#include "core/demo/demo_data.h"
#include "core/util/clock.h"
#include "core/ledger/ledger_registration.h"
#include "core/register/register_subsystem.h"
#include "core/security/security_fixture.h"
#include "gui/ledger/additional_data_page.h"
#include "gui/ledger/rate_period_dialog.h"
#include "gui/ledger/year_planner.h"
#include "gui/main/desktop_page.h"
#include "gui/main/main_window.h"
#include "gui/main/window_rules.h"
#include "gui/register/payer_list_panel.h"
#include "gui/register/payers_page.h"
#include "gui/register/register_pages.h"
#include "gui/register/search_page.h"
#include "gui/screenshot.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include "gui/widgets/date_edit.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

// The client as a clerk first meets it: the demo register, the main window
// at its fixed size, the pages a new user walks through.
class DemoTourTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Settings::setText(QStringLiteral("statystyki/adres_ip"), QString());
        Messages::setHook([this](Messages::Kind, const QString& caption, const QString& text) {
            messages << caption + QStringLiteral(": ") + text;
            return answer;
        });
        DemoOptions options;
        options.students = 2000;
        const DemoSummary summary = fillDemoData(db(), options);
        const QStringList kwestor = summary.accounts.value(0).split(QStringLiteral(" / "));
        registerRegister();
        registerRegisterPages();
        registerLedger();
        registerLedgerPages();
        data = std::make_unique<TdaneDB>(openAnother());
        ScriptedLogin face;
        face.attempts = {{kwestor.value(0), kwestor.value(1)}};
        ASSERT_EQ(data->security().Zaloguj(TNewSecurity::programKey, face), 1) << face.messages.join(QLatin1Char('|')).toStdString();
        window = std::make_unique<Tmain>(*data, Tmain::Options{false, 10000, 1280});
        window->afterCreate();
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        data.reset();
        Messages::setHook({});
        DatabaseTest::TearDown();
    }
    template <typename Page>
    Page* page(int index)
    {
        window->selectPage(index);
        QCoreApplication::processEvents();
        return qobject_cast<Page*>(window->strony->widget(index));
    }

    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::unique_ptr<TdaneDB> data;
    std::unique_ptr<Tmain> window;
};

TEST_F(DemoTourTest, PagesAtTheWindowsOwnSize)
{
    screenshot(window.get(), QStringLiteral("tour-01-desktop"));

    auto* search = page<StudentSearchPage>(1);
    ASSERT_NE(search, nullptr);
    typePolish(search->edit2, QStringLiteral("Ko"));
    screenshot(window.get(), QStringLiteral("tour-02-search"));
    search->DBGrid10->horizontalScrollBar()->setValue(search->DBGrid10->horizontalScrollBar()->maximum());
    search->edit2->clear();
    typePolish(search->edit2, QStringLiteral("Ma"));
    screenshot(window.get(), QStringLiteral("tour-03-search-after-scrolling"));
    search->edit2->clear();
    typePolish(search->edit2, QStringLiteral("Qx"));
    screenshot(window.get(), QStringLiteral("tour-04-search-nothing-found"));

    ASSERT_NE(page<PayersPage>(7), nullptr);
    screenshot(window.get(), QStringLiteral("tour-05-payers"));

    auto* extra = page<AdditionalDataPage>(5);
    ASSERT_NE(extra, nullptr);
    screenshot(window.get(), QStringLiteral("tour-06-additional-data"));

    RatePeriodRow row;
    row.od = row.to = Clock::today();
    Tfrmproc dialog(row, {}, window.get());
    dialog.show();
    QTest::keyClicks(dialog.odEdit(), QStringLiteral("01.01.2015"));
    screenshot(&dialog, QStringLiteral("tour-07-rate-dialog-typed"));
}
