#pragma once

#include "core/util/money.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// The program's one chart: bars (side by side or stacked) or lines over
// named categories, drawn with QPainter so the same picture goes on the
// screen, into a PDF and onto paper.
struct ChartSeries {
    QString name;
    QList<Money> values; // one per category; missing ones count as 0
};

struct ChartData {
    enum class Kind { Bars, StackedBars, Line };
    Kind kind = Kind::Bars;
    QString title;
    QStringList categories;
    QList<ChartSeries> series;
    QString unit = QStringLiteral("zł"); // after the axis values
    bool isEmpty() const;
};

// The colour of the series at that place: distinct and readable in print.
QColor chartColor(int series);
// Draws the chart inside `area` (device units of the painter); texts use
// `pointSize` points of the report font.
void paintChart(QPainter& painter, const QRectF& area, const ChartData& chart, int pointSize = 8);
// The chart as a picture of `widthMm` x `heightMm` at `dpi`.
QImage chartImage(const ChartData& chart, qreal widthMm, qreal heightMm, int dpi = 200);
// Round axis steps: the smallest of 1, 2, 2.5, 5 times a power of ten
// that divides `span` into at most `maxSteps` steps.
double niceStep(double span, int maxSteps);
