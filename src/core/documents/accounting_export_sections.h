#pragma once

#include "core/documents/articles.h"

#include <QStringList>

// The fixed-shape parts of the accounting export file, one element a line.

// One article of the ARTYKULY section with its DODATKOWE row.
QStringList articleGroup(const Article& article);

// The sections after ROZRACHUNKI: contact group, price kind, VAT rate,
// payment method (from the settings) and payment kind.
QStringList closingBlock();
