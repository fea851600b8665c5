#include "print/report_fonts.h"

#include "print/unhinted_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>

namespace {
const QString installedFamily = QStringLiteral("DejaVu Sans");

// The installed font, registered once for the whole run as a copy without
// its hinting: every PDF file embeds the glyphs it uses, and reading each of
// them through the hinter took a third of an invoice's time. The outlines are
// the same; only a screen's rendering at small sizes may differ slightly.
// The installed font itself when the copy cannot be made.
QString documentFamily()
{
    static const QString family = [] {
        const QString copy = QStringLiteral("DejaVu Sans Druk");
        for (const bool bold : {false, true}) {
            QFont installed(installedFamily);
            installed.setBold(bold);
            const QRawFont raw = QRawFont::fromFont(installed);
            if (raw.familyName() != installedFamily)
                return installedFamily;
            const QByteArray data = unhintedFontData(raw, copy);
            if (data.isEmpty() || QFontDatabase::addApplicationFontFromData(data) < 0)
                return installedFamily;
        }
        return copy;
    }();
    return family;
}
}

QFont reportFont(qreal points, bool bold)
{
    QFont font(documentFamily());
    font.setPointSizeF(points);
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
