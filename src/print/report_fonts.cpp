#include "print/report_fonts.h"

#include <QFontMetrics>
#include <QRawFont>

QFont reportFont(int pointSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"), pointSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    // Any letter spacing turns ligatures off: an "fi" drawn as one glyph
    // copies out of a PDF as one odd character, and a search for "five"
    // would not find it. A sixty-fourth of a pixel changes nothing visible.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return font;
}

bool fontHasPolishGlyphs(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    for (const QChar c : QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"))
        if (!raw.supportsCharacter(c))
            return false;
    return true;
}
