/*
 * Prints a version's change notes onto a paged device one line at a time. It starts with a heading
 * line and a dashed rule and moves to a new page when the next line would run past the viewport's
 * height.
 */
#include "print/change_list.h"

#include "core/update/updater.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>

void printChangeList(QPagedPaintDevice& device, int newVersion, const QString& changes, const QDate& today)
{
    QPainter painter(&device);
    const int step = painter.fontMetrics().height();
    const int pageHeight = painter.viewport().height();
    QStringList lines = {QStringLiteral("Informacje o zmianach w programie, w wersji ") + TUpdater::shownVersion(newVersion)
                             + QStringLiteral("   |   Data wydruku: ") + today.toString(QStringLiteral("dd MM yyyy")) + QStringLiteral(" r."),
                         QString(54, QLatin1Char('-'))};
    lines += changes.split(QLatin1Char('\n'));
    int y = 0;
    for (const QString& line : lines) {
        // Checked before drawing, so a line never straddles the page end.
        if (y + step > pageHeight) {
            device.newPage();
            y = 0;
        }
        // drawText takes a baseline, so the ascent is added to the line's top y.
        painter.drawText(0, y + painter.fontMetrics().ascent(), line);
        y += step;
    }
}
