#pragma once

#include "core/data/shared_dataset.h"

// The shown text of stored values, the same in every grid: amounts in the
// currency of a code column of the same row, flags as "Tak"/"Nie", month
// numbers as names, whole days in words.
class Dialect;

SharedDataset::DisplayRule currencyRule(const Dialect& dialect, const QString& lcidColumn);
SharedDataset::DisplayRule yesNoRule(const QString& yes = QStringLiteral("Tak"), const QString& no = QStringLiteral("Nie"));
SharedDataset::DisplayRule monthNameRule();
SharedDataset::DisplayRule longDateRule(const Dialect& dialect);
