/*
 * Runs the student card inside a main window over demo data and follows a pro-forma from its tab
 * to a paid invoice. SetUp fills 20 demo students and registers the register, the ledger and the
 * pro-forma tab. It then opens a second data module with full rights and a user name, and builds
 * the window and the card page on it. Every dialog the page opens goes through its runDialog hook
 * to answer(), so no modal loop is entered.
 */
#include "core/data/data_module.h"
#include "core/demo/demo_data.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/ledger_registration.h"
#include "core/ledger/payments.h"
#include "core/ledger/recalculation_service.h"
#include "core/register/current_student.h"
#include "core/register/register_subsystem.h"
#include "core/security/new_security.h"
#include "gui/card_window.h"
#include "gui/invoicing/proforma_dialog.h"
#include "gui/invoicing/proforma_line_dialog.h"
#include "gui/invoicing/proforma_tab.h"
#include "gui/main/main_window.h"
#include "gui/register/student_card_page.h"
#include "gui/screenshot.h"
#include "gui/widgets/message_box.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

namespace {
class ProFormaTabTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        DemoOptions options;
        options.students = 20;
        fillDemoData(db(), options);
        registerRegister();
        registerLedger();
        registerProFormaTab();
        data = std::make_unique<TdaneDB>(openAnother());
        data->security().LogFull();
        data->setWho(QStringLiteral("Anna Kwiatkowska"));
        Messages::setHook([this](Messages::Kind, const QString&, const QString& text) {
            messages << text;
            return QMessageBox::Ok;
        });
        window = std::make_unique<Tmain>(*data, Tmain::Options{false, 10000, 1280});
        window->afterCreate();
        PageContext context{*data, *window};
        page.reset(new StudentCardPage(context));
        page->runDialog = [this](QDialog& d) { return answer(d); };
        showOnCardPage(*window, *page);
    }
    void TearDown() override
    {
        // Torn down in reverse order of creation: the page before the window it is shown in, and
        // both before the data module they use.
        page.reset();
        window.reset();
        data.reset();
        Messages::setHook({});
        DatabaseTest::TearDown();
    }
    // "Dodaj..." of the pro-forma with one line of `amount`, through both dialogs.
    int answer(QDialog& d)
    {
        // The line dialog gets one "Czesne" line at amount, written with two decimals.
        if (auto* line = qobject_cast<Tfrmpozfak*>(&d)) {
            line->opis()->setCurrentText(QStringLiteral("Czesne"));
            line->kwota()->setText(amount.toDecimalString(2));
            line->accept();
        } else if (auto* proforma = qobject_cast<TfrmProForma*>(&d)) {
            // dodaj adds one line before the pro-forma is accepted; any other dialog is returned
            // with its result unchanged.
            proforma->dodaj->click();
            screenshot(proforma, QStringLiteral("karta_faktura_proforma"));
            proforma->accept();
        }
        return d.result();
    }

    std::unique_ptr<TdaneDB> data;
    std::unique_ptr<Tmain> window;
    std::unique_ptr<StudentCardPage> page;
    Money amount;
    QStringList messages;
};
}

TEST_F(ProFormaTabTest, AddedOnTheCardAndTurnedIntoAPaidInvoice)
{
    // A student whose oldest unsettled charge is in złoty: a one-line
    // pro-forma of its amount settles it.
    const qint64 id = db().scalar(QStringLiteral("select min(IDStudenta) from obciazenia where coalesce(Zaplacone,0)=0 and lcid=1045")).toLongLong();
    ASSERT_GT(id, 0);
    ASSERT_TRUE(CurrentStudent::of(*data)->locate(id));
    const QList<OpenCharge> open = openCharges(db(), id);
    ASSERT_FALSE(open.isEmpty());
    amount = open.first().kwota;
    // Page 5 of the card is expected to be the pro-forma tab.
    page->Rzpagecontrol1->setCurrentIndex(5);
    auto* tab = qobject_cast<ProFormaTab*>(page->Rzpagecontrol1->widget(5));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->grid->rowCount(), 0);
    // With no pro-forma yet, the grid is empty and changing is disabled.
    EXPECT_FALSE(tab->zmienButton->isEnabled());

    tab->dodajButton->click();
    ASSERT_EQ(tab->grid->rowCount(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(tab->grid->item(0, 0)->text().endsWith(QStringLiteral("/P/2026")));
    // Column 4 reads "Nie" for the new unpaid pro-forma, and issuing an invoice is enabled.
    EXPECT_EQ(tab->grid->item(0, 4)->text(), QStringLiteral("Nie"));
    EXPECT_TRUE(tab->wystawButton->isEnabled());

    const qint64 payments = db().scalar(QStringLiteral("select count(*) from wplaty where IDStudenta= :s"), {{QStringLiteral("s"), id}}).toLongLong();
    // nowa() issues the invoice: it reports "Faktura utworzona", adds exactly one payment for the
    // student and turns column 4 to "Tak".
    tab->nowa();
    EXPECT_TRUE(messages.contains(QStringLiteral("Faktura utworzona"))) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from wplaty where IDStudenta= :s"), {{QStringLiteral("s"), id}}).toLongLong(), payments + 1);
    EXPECT_EQ(tab->grid->item(0, 4)->text(), QStringLiteral("Tak"));
    screenshot(page.get(), QStringLiteral("karta_faktury_proforma"));
}
