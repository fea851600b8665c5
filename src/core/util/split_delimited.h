#pragma once

#include <QString>
#include <QStringList>

// Splits one line of a delimited file. A field that starts with the quote
// character runs to the next quote that is followed by a separator or ends
// the line, so separators inside it belong to it; its two quotes are removed.
// Two separators in a row give an empty field, a trailing separator an empty
// last field, an empty line no field at all.
QStringList SplitDelimited(const QString& line, QChar separator, QChar quote);

// Line `lineIndex` of `text`, split on '|' with '"' quotes; field `fieldIndex`
// with every '"' removed. Out-of-range indexes give an empty text.
QString SplitDelimitedBar(const QString& text, int lineIndex, int fieldIndex);

// A line of the bank's comma files made splittable: its first comma becomes a
// quote and a comma, tripled and then doubled quotes become one.
QString normaliseBankLine(const QString& line);

// As above for the bank's comma files, whose first comma and doubled quotes
// are normalised first (see the .cpp).
QString SplitDelimitedComma(const QString& text, int lineIndex, int fieldIndex);
