/*
 * Checks the grade average shown on the student card, using demo data with 60 students. SetUp
 * registers the register, ledger and average card steps, builds the main window and puts a
 * StudentCardPage in place of the window's first page. Locating a student through CurrentStudent
 * and then processing events lets the page refresh its label. The expected texts are computed with
 * TStypAverageGrade and GradeRules on the test's own connection, so the test checks that the page
 * agrees with those classes rather than with fixed numbers.
 */
#include "core/applications/average_grade.h"
#include "core/applications/grade_rules.h"
#include "core/data/data_module.h"
#include "core/demo/demo_data.h"
#include "core/ledger/ledger_registration.h"
#include "core/register/current_student.h"
#include "core/register/register_subsystem.h"
#include "core/security/new_security.h"
#include "gui/applications/average_tab.h"
#include "gui/card_window.h"
#include "gui/main/main_window.h"
#include "gui/register/student_card_page.h"
#include "gui/screenshot.h"
#include "gui/widgets/message_box.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

namespace {
// The card of the demo register with the average step registered.
class CardAverageTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        DemoOptions options;
        options.students = 60;
        fillDemoData(db(), options);
        registerRegister();
        registerLedger();
        registerAverageCardSteps();
        data = std::make_unique<TdaneDB>(openAnother());
        data->security().LogFull();
        // Every message box is answered Ok, so none of them blocks the test.
        Messages::setHook([](Messages::Kind, const QString&, const QString&) { return QMessageBox::Ok; });
        window = std::make_unique<Tmain>(*data, Tmain::Options{false, 10000, 1280});
        window->afterCreate();
        PageContext context{*data, *window};
        page.reset(new StudentCardPage(context));
        showOnCardPage(*window, *page);
    }
    void TearDown() override
    {
        // Objects are released in reverse order of creation: the page first, then the window it
        // was shown in, then the data module both depend on.
        page.reset();
        window.reset();
        data.reset();
        Messages::setHook({});
        DatabaseTest::TearDown();
    }
    qint64 someStudent(const QString& semestr)
    {
        // Returns the lowest ID among students with status 0 in the given semester. When there is
        // none, the null result converts to 0, which the callers' ASSERT_GT rejects.
        return db().scalar(QStringLiteral("select min(ID) from studenci where status=0 and Semestr=:s"), {{QStringLiteral("s"), semestr}})
            .toLongLong();
    }
    // The button is looked up by object name on each call, and the result is null when the panel
    // has no such child.
    QPushButton* link() const { return page->averagePanel->findChild<QPushButton*>(QStringLiteral("wyliczSrednia")); }

    std::unique_ptr<TdaneDB> data;
    std::unique_ptr<Tmain> window;
    std::unique_ptr<StudentCardPage> page;
};
}

// The label shows the previous semester's average; "Wylicz średnią" counts
// the ticked semesters; a first-semester student shows "-" without the link.
TEST_F(CardAverageTest, LabelAndDialog)
{
    const qint64 third = someStudent(QStringLiteral("III"));
    ASSERT_GT(third, 0);
    ASSERT_TRUE(CurrentStudent::of(*data)->locate(third));
    // Processing events lets the page react to the new current student before its label is read.
    QCoreApplication::processEvents();
    TStypAverageGrade grades(db());
    // For a third-semester student the label shows the average of semester 2 only.
    EXPECT_EQ(page->srednia->text(), GradeRules::formatAverage(grades.average(third, {2}).average));
    ASSERT_NE(link(), nullptr);
    EXPECT_TRUE(link()->isEnabled());
    screenshot(window.get(), QStringLiteral("card_average"));

    // The dialog is never shown. The lambda checks that it lists ten semesters, ticks the first
    // two and accepts, so the label should then show the average of semesters 1 and 2, or "-" when
    // that average is 0.
    page->runDialog = [&](QDialog& d) {
        auto* list = d.findChild<QListWidget*>(QStringLiteral("semestry"));
        EXPECT_EQ(list->count(), 10);
        list->item(0)->setCheckState(Qt::Checked);
        list->item(1)->setCheckState(Qt::Checked);
        return int(QDialog::Accepted);
    };
    link()->click();
    const qint64 both = grades.average(third, {1, 2}).average;
    EXPECT_EQ(page->srednia->text(), both == 0 ? QStringLiteral("-") : GradeRules::formatAverage(both));

    const qint64 first = someStudent(QStringLiteral("I"));
    ASSERT_GT(first, 0);
    ASSERT_TRUE(CurrentStudent::of(*data)->locate(first));
    QCoreApplication::processEvents();
    // A first-semester student has no earlier semester, so the label shows "-" and the link is
    // disabled.
    EXPECT_EQ(page->srednia->text(), QStringLiteral("-"));
    EXPECT_FALSE(link()->isEnabled());
}
