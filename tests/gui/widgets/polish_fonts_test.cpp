#include "print/report_fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

// Without a font that has them, Qt draws Polish letters as empty boxes and
// says nothing: documents and windows must both have one.
TEST(PolishFonts, ReportAndWindowFontsCarryPolishLetters)
{
    EXPECT_TRUE(fontHasPolishGlyphs(reportFont()));
    EXPECT_TRUE(fontHasPolishGlyphs(reportFont(8, true)));
    EXPECT_TRUE(fontHasPolishGlyphs(QApplication::font()));
}
