// The unattended run builds the card only; another page is built, and given
// what the window gives every page, when it is first chosen.
#include "main_window_fixture.h"

#include "core/shell/desktop_texts.h"

#include <QStackedWidget>

TEST_F(MainWindowTest, UnattendedRunBuildsOtherPagesWhenChosen)
{
    // The run is done twice, with and without the "Modyfikacja" right; the page's add button must
    // be enabled only when the right is held.
    for (const bool modify : {true, false}) {
        QStringList rights = everyRight();
        if (!modify)
            rights.removeAll(QStringLiteral("Modyfikacja"));
        Tmain::Options options;
        options.batch = true;
        // 600000 ms is ten minutes.
        options.batchDelayMs = 600000;
        start(rights, false, options);
        // Every page slot exists from the start under its name, but page 14's controls, such as
        // LMDButton3, are not built until the page is chosen.
        ASSERT_EQ(window->strony->count(), Tmain::pageCount);
        for (int i = 0; i < Tmain::pageCount; ++i)
            EXPECT_EQ(window->strony->widget(i)->objectName(), Tmain::pageObjectName(i)) << i;
        EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("LMDButton3")), nullptr);

        window->selectPage(14);
        EXPECT_EQ(window->currentPage(), 14);
        EXPECT_EQ(window->strony->count(), Tmain::pageCount);
        EXPECT_EQ(window->strony->currentWidget()->objectName(), QStringLiteral("TabSheet34"));
        auto* add = window->findChild<QPushButton*>(QStringLiteral("LMDButton3"));
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->isEnabled(), modify);
        auto* rokb = window->findChild<QComboBox*>(QStringLiteral("rokb"));
        ASSERT_NE(rokb, nullptr);
        EXPECT_EQ(rokb->count(), yearPickerItems(2026).size());
        EXPECT_EQ(rokb->currentText(), QStringLiteral("2026"));
        // Chosen again, the same page.
        window->selectPage(14);
        // Choosing the page again finds the very same button, so the page is built only once.
        EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("LMDButton3")), add);

        // The window goes before the data module it was given, and removing the users lets the
        // next round add "ola" again.
        window.reset();
        data.reset();
        db().exec(QStringLiteral("delete from users"));
    }
}
