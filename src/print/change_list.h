#pragma once

#include <QDate>
#include <QString>

class QPagedPaintDevice;

// A version's change list as printed lines: a heading with the version and
// the day of printing, a rule of 54 "-", the lines; a new page whenever the
// next line would pass the page's end.
void printChangeList(QPagedPaintDevice& device, int newVersion, const QString& changes, const QDate& today);
