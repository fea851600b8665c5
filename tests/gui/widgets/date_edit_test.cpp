/*
 * Checks the date field. The static parse takes whole dates, day first or year first, with dots,
 * dashes, slashes, spaces or no separators, and refuses impossible days, short years and stray
 * text. The fixture puts the field after a line edit in a shown, active window, so typing, Tab,
 * Ctrl+A, paste, the Alt+Down calendar and the red mark are driven by real key and mouse events.
 * Each fixture test starts from 14.12.2026.
 */
#include "gui/screenshot.h"
#include "gui/widgets/date_edit.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

TEST(DateEditParse, WholeDatesWithOrWithoutSeparators)
{
    const QDate newYear(2015, 1, 1);
    // Each input is paired with what parse must give; an invalid QDate means refused, as for
    // 29.02.2023 (no leap year), 31 April, two-digit years, a fourth part, month 13, year 1700 or
    // a three-digit day.
    const struct {
        const char* text;
        QDate expected;
    } cases[] = {
        {"01.01.2015", newYear},       {"1.1.2015", newYear},          {"01012015", newYear},
        {"2015-01-01", newYear},       {"20150101", newYear},          {" 01/01/2015\n", newYear},
        {"1-1-2015", newYear},         {"01 01 2015", newYear},        {"2015.1.1", newYear},
        {"29.02.2024", {2024, 2, 29}}, {"31122026", {2026, 12, 31}},   {"29.02.2023", {}},
        {"31.04.2015", {}},            {"01.01.15", {}},               {"010115", {}},
        {"01.01.2015.1", {}},          {"1 stycznia 2015", {}},        {"", {}},
        {"01.13.2015", {}},            {"01.01.1700", {}},             {"001.01.2015", {}},
    };
    // Streaming the input names the failing case in the report.
    for (const auto& c : cases)
        EXPECT_EQ(DateEdit::parse(QString::fromUtf8(c.text)), c.expected) << c.text;
    // format pads day and month to two digits, so 1.1.2015 comes back as 01.01.2015.
    EXPECT_EQ(DateEdit::format(newYear), QStringLiteral("01.01.2015"));
}

namespace {
// A form with a date field between two other fields, as dialogs have it.
class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        before = new QLineEdit;
        edit = new DateEdit(QDate(2026, 12, 14));
        layout->addWidget(before);
        layout->addWidget(edit);
        form.show();
        form.activateWindow();
        // Focus and Tab moves depend on an active window, so the test stops here if it never
        // becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Clicks 12 pixels from the left edge at mid height, inside the text, putting the cursor into
    // the field.
    void clickInto() { QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(12, edit->height() / 2)); }

    QWidget form;
    QLineEdit* before = nullptr;
    DateEdit* edit = nullptr;
};
}

TEST_F(DateEditTest, TypingReplacesTheWholeDate)
{
    // Clicked into, key by key: the old date is not mixed in.
    clickInto();
    QTest::keyClicks(edit, QStringLiteral("01.01.2015"));
    EXPECT_EQ(edit->date(), QDate(2015, 1, 1));
    EXPECT_EQ(edit->text(), QStringLiteral("01.01.2015"));

    // Reached by Tab, without separators: shown in full at the last digit.
    before->setFocus();
    // Tab from the line edit must land on the date field, the next widget in the layout.
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("14022016"));
    // Eight bare digits are reformatted as dd.MM.yyyy once the last one is typed.
    EXPECT_EQ(edit->text(), QStringLiteral("14.02.2016"));

    // Ctrl+A, short day and month.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("3.5.2021"));
    EXPECT_EQ(edit->text(), QStringLiteral("03.05.2021"));
    screenshot(&form, QStringLiteral("date-edit-typed"));

    // Letters never get in; a date typed past its length is not taken further.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("x1a.2b"));
    // x, a and b are dropped, leaving 1.2.
    EXPECT_EQ(edit->text(), QStringLiteral("1.2"));
    QTest::keyClicks(edit, QStringLiteral(".20179"));
    // The fourth year digit completes 1.2.2017, shown padded; the extra 9 is not taken in.
    EXPECT_EQ(edit->text(), QStringLiteral("01.02.2017"));
}

TEST_F(DateEditTest, PastedDatesAndWhatIsNotADate)
{
    // Counts dateChanged so the paste below must emit it exactly once.
    QSignalSpy changed(edit, &DateEdit::dateChanged);
    clickInto();
    QApplication::clipboard()->setText(QStringLiteral(" 2015-01-01 "));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("01.01.2015"));
    EXPECT_EQ(changed.size(), 1);
    QApplication::clipboard()->setText(QStringLiteral("Data: 2015-01-01"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // Text with a word before the date is not pasted at all, so the earlier 01.01.2015 stays.
    EXPECT_EQ(edit->date(), QDate(2015, 1, 1)); // refused whole

    // No such day: no date, shown red once the field is left.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("31.02.2015"));
    EXPECT_FALSE(edit->hasDate());
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(edit->hasFocus());
    // The invalid mark is text colour 176,0,0 in the field's palette, checked after focus has
    // left.
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(176, 0, 0));
    screenshot(&form, QStringLiteral("date-edit-invalid"));
    edit->setDate(QDate(2015, 2, 28));
    // A valid date set from code takes the red off again.
    EXPECT_NE(edit->palette().color(QPalette::Text), QColor(176, 0, 0));
}

TEST_F(DateEditTest, CalendarPicksADay)
{
    clickInto();
    // Alt+Down opens the calendar; calendar() gives it while open and null once it has closed.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = edit->calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 14));
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    screenshot(calendar->window(), QStringLiteral("date-edit-calendar"));
    // Keys go to the calendar's focus widget: Right moves from the 14th to the 15th and Return
    // picks it and closes the popup.
    QTest::keyClick(calendar->focusWidget(), Qt::Key_Right);
    QTest::keyClick(calendar->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(edit->date(), QDate(2026, 12, 15));
    EXPECT_EQ(edit->calendar(), nullptr);
}
