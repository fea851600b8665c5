/*
 * Drives the extra-data page through its widgets and checks the results in saved files, the
 * holiday calendar and SQL. One part covers the year planner, where clicks toggle days, drags
 * toggle a run and double clicks mark. Changing the year saves the year on show first, and a
 * button adds statutory holidays. The other part covers a table of rate periods edited through a
 * dialog whose run is replaced by a hook. The fixture sends every message box into `messages` and
 * answers Ok, so tests never block and can assert on the texts.
 */
#include "core/ledger/holiday_calendar.h"
#include "gui/ledger/additional_data_page.h"
#include "gui/ledger/rate_period_dialog.h"
#include "gui/ledger/year_planner.h"
#include "gui/screenshot.h"
#include "gui/widgets/message_box.h"
#include "support/test_database.h"

#include "gui/widgets/date_edit.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

namespace {
class AdditionalDataPageTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The hook records only the text and answers Ok, whatever the kind or caption; tests later
        // check the list is empty or holds exact wording.
        Messages::setHook([this](Messages::Kind, const QString&, const QString& text) {
            messages << text;
            return QMessageBox::Ok;
        });
        // The page is built after the hook is set, so any message raised while it is built or
        // loaded is captured as well.
        page = std::make_unique<AdditionalDataPage>(db(), [] { return QStringLiteral("kasjer"); });
        // Sizing and showing the page lays out the planner, so `dayRect` gives points that the
        // simulated mouse events below actually hit.
        page->resize(1100, 760);
        page->show();
    }
    void TearDown() override
    {
        // The page goes first while the hook and database still exist, because destroying it saves
        // the shown year (the end of the first test relies on this).
        page.reset();
        Messages::setHook({});
        DatabaseTest::TearDown();
    }
    // Centre of the day's cell in planner coordinates; every simulated click and drag aims here.
    QPoint at(const QDate& d) { return page->planner()->dayRect(d).center(); }
    void click(const QDate& d) { QTest::mouseClick(page->planner(), Qt::LeftButton, {}, at(d)); }
    bool marked(const QDate& d) { return page->planner()->days().isMarked(d); }

    QStringList messages;
    std::unique_ptr<AdditionalDataPage> page;
};
}

TEST_F(AdditionalDataPageTest, PlannerClicksYearChangeAndFiles)
{
    YearPlanner* planner = page->planner();
    // The page opens on 2026 with only the Sundays marked and the planner not yet flagged as
    // changed.
    EXPECT_EQ(page->yearBox()->value(), 2026);
    EXPECT_EQ(planner->days(), HolidayYear::withSundays(2026));
    EXPECT_FALSE(planner->isChanged());

    click(QDate(2026, 12, 24));
    EXPECT_TRUE(marked(QDate(2026, 12, 24)));
    EXPECT_TRUE(planner->isChanged());
    click(QDate(2026, 12, 27)); // a Sunday: unmarked by a click
    EXPECT_FALSE(marked(QDate(2026, 12, 27)));
    // A run of days selected by dragging toggles as one.
    QTest::mousePress(planner, Qt::LeftButton, {}, at(QDate(2026, 12, 28)));
    // A MouseMove carrying the held left button is built by hand and sent synchronously, so the
    // planner sees a drag from the 28th to the 30th before the release.
    QMouseEvent move(QEvent::MouseMove, at(QDate(2026, 12, 30)), planner->mapToGlobal(at(QDate(2026, 12, 30))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(planner, &move);
    QTest::mouseRelease(planner, Qt::LeftButton, {}, at(QDate(2026, 12, 30)));
    // 27 December is a Sunday, so the 28th to 30th were all unmarked; one toggle of the run marks
    // all three, and streaming `day` names any failing one.
    for (int day = 28; day <= 30; ++day)
        EXPECT_TRUE(marked(QDate(2026, 12, day))) << day;
    // A double click marks, whatever the day was before.
    QTest::mouseDClick(planner, Qt::LeftButton, {}, at(QDate(2026, 12, 31)));
    // The 31st was unmarked and the 24th already marked by the first click, so both ending marked
    // shows a double click sets rather than toggles.
    QTest::mouseDClick(planner, Qt::LeftButton, {}, at(QDate(2026, 12, 24)));
    EXPECT_TRUE(marked(QDate(2026, 12, 31)));
    EXPECT_TRUE(marked(QDate(2026, 12, 24)));
    screenshot(page.get(), QStringLiteral("dodatkowe_dane_2026"));
    // Kept to compare with the file saved on the year change and with what reloads on returning to
    // 2026.
    const HolidayYear edited2026 = planner->days();

    // Changing the year saves the shown one first; a new year starts with its Sundays.
    EXPECT_FALSE(QFile::exists(holidayFilePath(2026)));
    // Setting the value fires the year change: 2026 is written to its file, then 2027 is loaded
    // fresh.
    page->yearBox()->setValue(2027);
    EXPECT_EQ(loadHolidayYear(2026), edited2026);
    EXPECT_EQ(planner->year(), 2027);
    EXPECT_EQ(planner->days(), HolidayYear::withSundays(2027));
    EXPECT_FALSE(planner->isChanged());
    // The holiday test sees the saved calendar.
    EXPECT_FALSE(holidayCalendar().isWorkingDay(QDate(2026, 12, 28)));

    // For 2027 this marks 3 May and Easter Monday (29 March) but not the Tuesday after it.
    QTest::mouseClick(page->statutoryButton(), Qt::LeftButton);
    EXPECT_TRUE(marked(QDate(2027, 5, 3)));
    EXPECT_TRUE(marked(QDate(2027, 3, 29))); // Easter Monday 2027
    EXPECT_FALSE(marked(QDate(2027, 3, 30)));
    // Going back writes 2027 (checked through its file) and reloads 2026 exactly as it was edited.
    page->yearBox()->setValue(2026);
    EXPECT_TRUE(loadHolidayYear(2027)->isMarked(QDate(2027, 5, 3)));
    EXPECT_EQ(planner->days(), edited2026);

    // Leaving the program saves the shown year.
    click(QDate(2026, 11, 2));
    // No message is expected here, so the save on destruction happens without asking.
    page.reset();
    EXPECT_TRUE(loadHolidayYear(2026)->isMarked(QDate(2026, 11, 2)));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AdditionalDataPageTest, RatePeriodsAddChangeDeleteAndBadInput)
{
    // The rate table starts empty and "change" stays disabled while no row exists to change.
    QTableView* grid = page->ratesView();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_FALSE(page->changeButton()->isEnabled());

    // Installs a `runDialog` hook that fills the period dialog and accepts it instead of running
    // it modally; `=` copies the dates and text, because the hook runs later, on the button click,
    // after these arguments are gone.
    auto answer = [this](const QDate& od, const QDate& to, const QString& percent) {
        page->runDialog = [=](Tfrmproc& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Procent odesetek"));
            d.odEdit()->setDate(od);
            d.doEdit()->setDate(to);
            // Cleared first so the typed text replaces whatever the dialog preset in the field.
            d.procentEdit()->clear();
            typePolish(d.procentEdit(), percent);
            d.accept();
            return d.result();
        };
    };
    answer(QDate(2026, 1, 1), QDate(2026, 6, 30), QStringLiteral("11,25"));
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // Column 2 shows the percent with a decimal comma and column 0 the start date as dd.MM.yyyy.
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("11,25"));
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("01.01.2026"));
    EXPECT_TRUE(page->changeButton()->isEnabled());

    // Three refused adds follow: a word instead of a number, an end before the start, and a start
    // on 1 June inside the period running to 30 June.
    answer(QDate(2026, 7, 1), QDate(2026, 12, 31), QStringLiteral("dziesięć"));
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    answer(QDate(2026, 7, 1), QDate(2026, 3, 1), QStringLiteral("10"));
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    answer(QDate(2026, 6, 1), QDate(2026, 12, 31), QStringLiteral("10"));
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    // The overlap asks to end the earlier period on 31.05.2026, the day before the new start; the
    // hook answers Ok, and afterwards neither the view nor the procenty table has a second row.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Nieprawidłowy procent: „dziesięć”. Wpisz liczbę, np. 11,25."),
                                     QStringLiteral("Data „Do:” nie może być wcześniejsza niż data „Od:”."),
                                     QStringLiteral("Zakończyć okres od 01.01.2026 (11,25%) dniem 31.05.2026?")}));
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from procenty")).toInt(), 1);

    answer(QDate(2026, 7, 1), QDate(2026, 12, 31), QStringLiteral("10,5"));
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    screenshot(page.get(), QStringLiteral("dodatkowe_dane_procenty"));

    grid->selectRow(1);
    // With row 1 selected, the same dialog edits that period, stretching it to the end of 2027 at
    // 9,75.
    answer(QDate(2026, 7, 1), QDate(2027, 12, 31), QStringLiteral("9,75"));
    QTest::mouseClick(page->changeButton(), Qt::LeftButton);
    // The date is compared as text, so only the period ending in 2027 passes `do>'2027'`.
    EXPECT_EQ(db().scalar(QStringLiteral("select procent from procenty where do>'2027'")).toDouble(), 9.75);

    grid->selectRow(0);
    // Deleting row 0 leaves only the changed period, so the remaining row shows 9,75.
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("9,75"));
}
