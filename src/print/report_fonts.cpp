#include "print/report_fonts.h"

#include <QFontMetrics>
#include <QRawFont>

QFont reportFont(int pointSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"), pointSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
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
