// The card's tabs "Odsetki" (the student's no-interest periods) and
// "Premium" (his discounts), and one student's generation from the card's
// menu, in the main window over a small demo register.
#include "core/data/data_module.h"
#include "core/demo/demo_data.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/ledger_registration.h"
#include "core/ledger/recalculation_service.h"
#include "core/register/current_student.h"
#include "core/register/register_subsystem.h"
#include "core/security/new_security.h"
#include "core/tuition/generation.h"
#include "gui/card_window.h"
#include "gui/ledger/no_interest_tab.h"
#include "gui/main/main_window.h"
#include "gui/progress_watch.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"
#include "gui/screenshot.h"
#include "gui/tuition/premium_tab.h"
#include "gui/tuition/tuition_registration.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/period_dialog.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

namespace {
// The fixture fills 40 demo students and recalculates their balances. It registers the card tabs
// before any page is built, and gives the data module full rights. Messages are recorded as their
// text and answered with Ok. Automatic recalculation is on, so a saved period changes the
// student's interest at once.
class CardTabsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        DemoOptions options;
        options.students = 40;
        fillDemoData(db(), options);
        // Balances and interest are computed for active students up front, since the tests pick
        // students by those columns.
        BalanceRecalculation(db(), QStringLiteral("test"), holidayCalendar()).recalculateActive();
        registerRegister();
        registerLedger();
        registerNoInterestCardTab();
        registerPremiumCardTab();
        data = std::make_unique<TdaneDB>(openAnother());
        data->security().LogFull();
        data->setWho(QStringLiteral("Anna Kwiatkowska"));
        Messages::setHook([this](Messages::Kind, const QString&, const QString& text) {
            messages << text;
            return QMessageBox::Ok;
        });
        setAutomaticRecalculation(true);
    }
    void TearDown() override
    {
        // The page goes first, then the window, then the data: the page was built from a context
        // holding both, and the window from the data.
        page.reset();
        window.reset();
        data.reset();
        Messages::setHook({});
        DatabaseTest::TearDown();
    }
    void open(bool readOnly = false)
    {
        // For a read-only run, the rights are replaced by those of the "podglad" user before the
        // window and page are built, so the tabs come up disabled.
        if (readOnly) {
            TNewSecurity& s = data->security();
            s.full = false;
            s.idusera = db().scalar(QStringLiteral("select idusera from users where username='podglad'")).toLongLong();
            s.ReadPermissions();
        }
        window = std::make_unique<Tmain>(*data, Tmain::Options{false, 10000, 1280});
        window->afterCreate();
        PageContext context{*data, *window};
        page.reset(new StudentCardPage(context));
        // Every dialog the page would run goes through `answer`, and is rejected when no answer
        // has been set.
        page->runDialog = [this](QDialog& d) { return answer ? answer(d) : int(QDialog::Rejected); };
        showOnCardPage(*window, *page);
    }
    // The period dialog answered with these days, through its own OK.
    void answerPeriod(const QDate& od, const QDate& to)
    {
        // The answer presses the dialog's own confirm button and returns the dialog's result. A
        // date pair the dialog refuses therefore stays unaccepted.
        answer = [od, to](QDialog& d) {
            auto* period = qobject_cast<Tfrmokres*>(&d);
            EXPECT_NE(period, nullptr);
            QStringList texts;
            for (const QLabel* label : d.findChildren<QLabel*>())
                texts << label->text();
            EXPECT_TRUE(texts.contains(QStringLiteral("Za jaki okres nie chcesz naliczać odsetek?")));
            period->odEdit()->setDate(od);
            period->doEdit()->setDate(to);
            confirmButton(d.findChild<QDialogButtonBox*>())->click();
            return d.result();
        };
    }
    QVariant column(qint64 id, const char* name)
    {
        // The column name is put into the SQL text, and only the id is bound.
        return db().scalar(QStringLiteral("select %1 from studenci where ID=:id").arg(QLatin1String(name)), {{QStringLiteral("id"), id}});
    }
    QList<std::pair<QDate, QDate>> periods(qint64 id)
    {
        QList<std::pair<QDate, QDate>> out;
        Query q(db(), QStringLiteral("select od, do from nieodsetki where id= :id order by od"));
        q.bind(QStringLiteral("id"), id).exec();
        while (q.next())
            out.append({q.date(QStringLiteral("od")), q.date(QStringLiteral("do"))});
        return out;
    }

    std::unique_ptr<TdaneDB> data;
    std::unique_ptr<Tmain> window;
    std::unique_ptr<StudentCardPage> page;
    std::function<int(QDialog&)> answer;
    QStringList messages;
};
}

TEST_F(CardTabsTest, NoInterestPeriodsAreAddedChangedAndDeletedAndCountAtOnce)
{
    // The student picked is active, with interest above zero and a negative balance, so freeing
    // the interest shows up as a drop to zero.
    const qint64 id = db().scalar(QStringLiteral("select min(ID) from studenci where status=0 and odsetki>0 and saldo<0")).toLongLong();
    ASSERT_GT(id, 0);
    open();
    ASSERT_TRUE(CurrentStudent::of(*data)->locate(id));
    // Tab 4 holds the no-interest periods, and tab 10 the discounts.
    page->Rzpagecontrol1->setCurrentIndex(4);
    auto* tab = qobject_cast<CardNoInterestTab*>(page->Rzpagecontrol1->widget(4));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->grid->rowCount(), 0);
    EXPECT_FALSE(tab->zmien->isEnabled());

    // A period over the whole debt frees the interest, on the card at once.
    answerPeriod(QDate(2000, 1, 1), fixedToday());
    tab->dodaj->click();
    EXPECT_EQ(periods(id), (QList<std::pair<QDate, QDate>>{{QDate(2000, 1, 1), fixedToday()}}));
    // The interest is already zero right after the add, with no separate recalculation step.
    EXPECT_EQ(column(id, "odsetki").toDouble(), 0.0);
    ASSERT_EQ(tab->grid->rowCount(), 1);
    EXPECT_EQ(tab->grid->item(0, 1)->text(), QStringLiteral("14.12.2026"));
    screenshot(window.get(), QStringLiteral("card-odsetki-tab"));

    // Reversed days are refused in the dialog; nothing changes.
    answerPeriod(fixedToday(), QDate(2026, 12, 1));
    tab->zmien->click();
    EXPECT_TRUE(messages.contains(QStringLiteral("Data „Do:” nie może być wcześniejsza niż data „Od:”."))) << messages.join(QLatin1Char('|')).toStdString();
    // After the refusal the stored period still starts on 1 January 2000.
    EXPECT_EQ(periods(id).value(0).first, QDate(2000, 1, 1));

    answerPeriod(QDate(2026, 12, 1), fixedToday());
    tab->zmien->click();
    EXPECT_EQ(periods(id), (QList<std::pair<QDate, QDate>>{{QDate(2026, 12, 1), fixedToday()}}));
    // Narrowing the period to December brings interest back for the days before it.
    EXPECT_GT(column(id, "odsetki").toDouble(), 0.0);
    EXPECT_EQ(tab->grid->item(0, 0)->text(), QStringLiteral("01.12.2026"));

    // Another student shows his own (none); back, the period is there to delete.
    ASSERT_TRUE(CurrentStudent::of(*data)->next());
    EXPECT_EQ(tab->grid->rowCount(), 0);
    ASSERT_TRUE(CurrentStudent::of(*data)->locate(id));
    ASSERT_EQ(tab->grid->rowCount(), 1);
    const QVariant before = column(id, "odsetki");
    tab->usun->click();
    EXPECT_TRUE(periods(id).isEmpty());
    EXPECT_EQ(tab->grid->rowCount(), 0);
    // Deleting the only period makes the interest higher than while the December period stood.
    EXPECT_GT(column(id, "odsetki").toDouble(), before.toDouble());
}

TEST_F(CardTabsTest, ReadOnlyUserCannotWritePeriodsOrDiscounts)
{
    open(true);
    auto* periods = qobject_cast<CardNoInterestTab*>(page->Rzpagecontrol1->widget(4));
    auto* premium = qobject_cast<CardPremiumTab*>(page->Rzpagecontrol1->widget(10));
    ASSERT_TRUE(periods && premium);
    EXPECT_FALSE(periods->dodaj->isEnabled());
    for (QCheckBox* box : premium->boxes)
        EXPECT_FALSE(box->isEnabled()) << box->text().toStdString();
}

TEST_F(CardTabsTest, PremiumDiscountsAreStoredAsTicked)
{
    const qint64 id = db().scalar(QStringLiteral("select min(ID) from studenci")).toLongLong();
    open();
    ASSERT_TRUE(CurrentStudent::of(*data)->locate(id));
    page->Rzpagecontrol1->setCurrentIndex(10);
    auto* tab = qobject_cast<CardPremiumTab*>(page->Rzpagecontrol1->widget(10));
    ASSERT_NE(tab, nullptr);
    QStringList captions;
    for (QCheckBox* box : tab->boxes)
        captions << box->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Bonifikata 30% na kierunek"), QStringLiteral("Bonifikata 30% na specjalność"),
                                     QStringLiteral("Bonifikata 30% na podyplomowe"), QStringLiteral("Bonifikata 50% na MBA")}));
    // Each click is written at once: box 1 sets premiumspec and box 3 sets premiummba, while
    // premiumkier (box 0) stays unset.
    tab->boxes[1]->click();
    tab->boxes[3]->click();
    EXPECT_TRUE(column(id, "premiumspec").toBool());
    EXPECT_TRUE(column(id, "premiummba").toBool());
    EXPECT_FALSE(column(id, "premiumkier").toBool());
    screenshot(window.get(), QStringLiteral("card-premium-tab"));
    tab->boxes[3]->click();
    EXPECT_FALSE(column(id, "premiummba").toBool());

    // The boxes follow the card's student.
    ASSERT_TRUE(CurrentStudent::of(*data)->next());
    EXPECT_FALSE(tab->boxes[1]->isChecked());
    EXPECT_FALSE(column(CurrentStudent::of(*data)->id(), "premiumspec").toBool());
    ASSERT_TRUE(CurrentStudent::of(*data)->locate(id));
    EXPECT_TRUE(tab->boxes[1]->isChecked());
}

// "Nalicz obciążenia seryjne..." of the card runs in the "Obciążenia" window:
// the question about the student's charges stands over it, and the window
// is gone once the charges are written.
TEST_F(CardTabsTest, SerialGenerationRunsInTheChargesWindow)
{
    // The charges window is registered only for this test.
    registerTuitionPages();
    // The student picked is active, has a contract date and at least one unpaid charge, so the
    // question about existing charges is asked.
    const qint64 id = db().scalar(QStringLiteral("select min(s.ID) from studenci s where s.status=0 and s.DataUmowy is not null and "
                                                 "exists (select 1 from obciazenia o where o.IDStudenta=s.ID and coalesce(o.Zaplacone,0)=0)"))
                          .toLongLong();
    ASSERT_GT(id, 0);
    open();
    ASSERT_TRUE(CurrentStudent::of(*data)->locate(id));
    QString underQuestion;
    // The hook answers Yes to everything. When the question about existing charges comes, it
    // records the text of the progress window that is modal at that moment.
    Messages::setHook([this, &underQuestion](Messages::Kind, const QString&, const QString& text) {
        messages << text;
        if (text.contains(QStringLiteral("są obciążenia")))
            if (auto* w = qobject_cast<ProgressWindow*>(QApplication::activeModalWidget()))
                underQuestion = w->textLabel()->text();
        return QMessageBox::Yes;
    });
    const auto entries = CardExtensions::menuActions(CardExtensions::Menu::Platnosci);
    auto serial = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.caption == QStringLiteral("Nalicz obciążenia seryjne..."); });
    ASSERT_NE(serial, entries.end());
    // The watch is created just before the action, so it records only the windows that this action
    // shows.
    ProgressWatch watch;
    serial->run(*page);
    EXPECT_EQ(watch.shown, QStringList{QStringLiteral("Obciążenia|System nalicza obciążenia...")}) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(underQuestion, QStringLiteral("System nalicza obciążenia..."));
    // No modal window is left once the charges are written.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(messages.contains(TNaliczanie::noScheme));
    // The unpaid charges were replaced by the newly generated ones.
    EXPECT_GT(db().scalar(QStringLiteral("select count(*) from obciazenia where IDStudenta= :s and coalesce(Zaplacone,0)=0"), {{QStringLiteral("s"), id}}).toInt(), 0);
}
