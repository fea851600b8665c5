#include "gui/screenshot.h"
#include "gui/widgets/progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// A walk with a delay shows nothing while it is quick and the window once it
// takes long; the window is modal over its parent, so the clerk cannot start
// the walk again meanwhile, and Escape does not close it.
TEST(ProgressWindow, AppearsOnlyForALongWalkAndHoldsThePage)
{
    QWidget page;
    page.show();
    {
        ProgressWindow quick(QStringLiteral("Obciążenia"), QStringLiteral("System buduje listę wpłat..."), &page);
        quick.start(0, 60000);
        quick.step(1, 3);
        quick.step(3, 3);
        EXPECT_FALSE(quick.isVisible());
    }
    ProgressWindow slow(QStringLiteral("Obciążenia"), QStringLiteral("System buduje listę wpłat..."), &page);
    slow.start(0, 30);
    slow.step(1, 4);
    EXPECT_FALSE(slow.isVisible());
    QTest::qWait(60);
    slow.step(2, 4);
    ASSERT_TRUE(slow.isVisible());
    EXPECT_TRUE(slow.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), &slow);
    EXPECT_EQ(slow.bar()->maximum(), 4);
    EXPECT_EQ(slow.bar()->value(), 2);
    screenshot(&slow, QStringLiteral("postep-lista-wplat"));
    QTest::keyClick(&slow, Qt::Key_Escape);
    EXPECT_TRUE(slow.isVisible());
}
