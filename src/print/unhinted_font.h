#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>

// A copy of a TrueType font without its hinting programs (the font and
// control programs, the control values and every glyph's instructions),
// under the family name `family`; the outlines, metrics, character map and
// PostScript name stay as they are. Hinting only fits outlines to a screen's
// pixels, yet a PDF writer that embeds a subset of the font reads each glyph
// it uses through the hinter, in every document anew. Empty when `font` is
// not a TrueType font with glyph outlines.
QByteArray unhintedFontData(const QRawFont& font, const QString& family);
