#include "print/report_fonts.h"
#include "print/unhinted_font.h"

#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <gtest/gtest.h>

// The document font's copy without hinting draws exactly the installed
// font's outlines, under its own family name.
TEST(UnhintedFont, SameOutlinesWithoutTheHintingPrograms)
{
    for (const bool bold : {false, true}) {
        // Outlines compared at the font's own grid, neither side hinted.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(bold);
        font.setPixelSize(2048);
        font.setHintingPreference(QFont::PreferNoHinting);
        const QRawFont installed = QRawFont::fromFont(font);
        ASSERT_EQ(installed.familyName(), QStringLiteral("DejaVu Sans"));
        ASSERT_FALSE(installed.fontTable("fpgm").isEmpty()) << "the installed font is hinted";

        const QByteArray data = unhintedFontData(installed, QStringLiteral("Kopia Testowa"));
        ASSERT_FALSE(data.isEmpty());
        const QRawFont copy(data, installed.pixelSize(), QFont::PreferNoHinting);
        ASSERT_TRUE(copy.isValid());
        EXPECT_EQ(copy.familyName(), QStringLiteral("Kopia Testowa"));
        EXPECT_EQ(copy.weight(), installed.weight());
        for (const char* table : {"fpgm", "prep", "cvt "})
            EXPECT_TRUE(copy.fontTable(table).isEmpty()) << table;
        EXPECT_EQ(copy.fontTable("post"), installed.fontTable("post")); // the PostScript name among it

        // Simple glyphs, composite ones (accented letters) and a space.
        const QString text = QStringLiteral("Faktura ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ 0123456789 /%,-");
        const QList<quint32> glyphs = installed.glyphIndexesForString(text);
        EXPECT_EQ(copy.glyphIndexesForString(text), glyphs);
        EXPECT_EQ(copy.advancesForGlyphIndexes(glyphs), installed.advancesForGlyphIndexes(glyphs));
        for (const quint32 g : glyphs)
            EXPECT_EQ(copy.pathForGlyph(g), installed.pathForGlyph(g)) << g;
    }
    EXPECT_TRUE(unhintedFontData(QRawFont(), QStringLiteral("X")).isEmpty());
}

TEST(UnhintedFont, DocumentsUseTheCopy)
{
    EXPECT_EQ(QRawFont::fromFont(reportFont(9)).familyName(), QStringLiteral("DejaVu Sans Druk"));
    EXPECT_TRUE(QRawFont::fromFont(reportFont(9, true)).weight() >= QFont::Bold);
}
