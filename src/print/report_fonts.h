#pragma once

#include <QFont>

// The font every printed document and list uses. It must carry the Polish
// letters: without fonts Qt silently draws empty boxes.
QFont reportFont(qreal points = 10, bool bold = false);
bool fontHasPolishGlyphs(const QFont& font);
