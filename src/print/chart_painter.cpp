/*
 * Renders ChartData with a QPainter in device units. paintChart divides the area into title,
 * legend, axis labels and plot, then derives a value range rounded out to steps from niceStep. It
 * then draws grid lines, category names and either lines or bars. chartImage runs the same
 * painting into a white image sized from millimetres and DPI.
 */
#include "print/chart_painter.h"

#include "print/report_fonts.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

bool ChartData::isEmpty() const
{
    // True when every value of every series is zero, and also when there are no series or no
    // values.
    for (const ChartSeries& s : series)
        for (const Money& v : s.values)
            if (!v.isZero())
                return false;
    return true;
}

QColor chartColor(int series)
{
    static const QColor colors[] = {QColor(31, 119, 180), QColor(255, 127, 14), QColor(44, 160, 44), QColor(214, 39, 40),
                                    QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(127, 127, 127)};
    // Colours repeat after eight series.
    return colors[series % 8];
}

double niceStep(double span, int maxSteps)
{
    // A zero or negative span, or fewer than one step, falls back to a step of 1.
    if (span <= 0 || maxSteps < 1)
        return 1;
    const double raw = span / maxSteps;
    // For example, span 730 with 5 steps: raw is 146 and power 100. 1*100 is too small, so 2*100 =
    // 200 is returned.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

namespace {
// Painting only: amounts become screen positions here, never sums.
double value(const ChartSeries& s, int i)
{
    // Indexes past the series' values read as 0; units divided by Money::Scale give the amount as
    // a double.
    return i < s.values.size() ? double(s.values[i].units()) / double(Money::Scale) : 0.0;
}

QString axisText(double v, const QString& unit)
{
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    // A million or more is shown in millions with one decimal, ten thousand or more in thousands,
    // for example 25000 as "25 tys." and 1500000 as "1,5 mln".
    QString text = std::fabs(v) >= 1e6 ? pl.toString(v / 1e6, 'f', 1) + QStringLiteral(" mln")
                 : std::fabs(v) >= 1e4 ? pl.toString(v / 1e3, 'f', 0) + QStringLiteral(" tys.")
                                        : pl.toString(v, 'f', 0);
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}
}

void paintChart(QPainter& painter, const QRectF& area, const ChartData& chart, int pointSize)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Sizes follow the device: a point is a point on screen and on paper.
    const qreal pt = painter.device()->logicalDpiY() / 72.0;
    QFont font = reportFont(pointSize);
    QFont titleFont = reportFont(pointSize + 2, true);
    const QFontMetricsF fm(font, painter.device());
    const QFontMetricsF tfm(titleFont, painter.device());
    const qreal gap = 4 * pt;

    // Each part placed later shrinks plot: the title from the top, the legend and category names
    // from the bottom, the axis labels from the left.
    QRectF plot = area.adjusted(gap, gap, -gap, -gap);
    if (!chart.title.isEmpty()) {
        painter.setFont(titleFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(plot.left(), plot.top(), plot.width(), tfm.height()), Qt::AlignHCenter | Qt::AlignTop, chart.title);
        plot.setTop(plot.top() + tfm.height() + gap);
    }
    painter.setFont(font);
    // The legend appears only with more than one series.
    if (chart.series.size() > 1) {
        // Legend under the plot, one row.
        const qreal y = plot.bottom() - fm.height();
        qreal x = plot.left();
        for (int s = 0; s < chart.series.size(); ++s) {
            painter.fillRect(QRectF(x, y + fm.height() * 0.2, fm.height() * 0.6, fm.height() * 0.6), chartColor(s));
            x += fm.height();
            painter.setPen(Qt::black);
            painter.drawText(QPointF(x, y + fm.ascent()), chart.series[s].name);
            x += fm.horizontalAdvance(chart.series[s].name) + 2 * gap;
        }
        plot.setBottom(y - gap);
    }

    const int n = int(chart.categories.size());
    double top = 0, bottom = 0;
    // For stacked bars the range covers each category's sum of positives and of negatives;
    // otherwise it covers single values. Both bounds start at 0, so zero is always inside.
    for (int i = 0; i < n; ++i) {
        double up = 0, down = 0;
        for (const ChartSeries& s : chart.series) {
            const double v = value(s, i);
            if (chart.kind == ChartData::Kind::StackedBars) {
                (v >= 0 ? up : down) += v;
            } else {
                top = std::max(top, v);
                bottom = std::min(bottom, v);
            }
        }
        top = std::max(top, up);
        bottom = std::min(bottom, down);
    }
    // All-zero data would make top - bottom zero and divide by zero in yOf; a top of 1 gives a
    // 0..1 range.
    if (top == bottom)
        top = 1;
    const double step = niceStep(top - bottom, 5);
    // Bounds are rounded outward to multiples of the step. With bottom 0 and top 146, the step is
    // 50 and top becomes 150.
    top = std::ceil(top / step) * step;
    bottom = std::floor(bottom / step) * step;

    // Axis labels on the left (the top one needs half a line above the plot),
    // category names under it.
    plot.setTop(plot.top() + fm.height() / 2);
    qreal labelWidth = 0;
    // The limit top + step/2 tolerates floating-point drift, so the top label is not lost.
    for (double v = bottom; v <= top + step / 2; v += step)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(axisText(v, chart.unit)));
    plot.setLeft(plot.left() + labelWidth + gap);
    plot.setBottom(plot.bottom() - fm.height() - gap / 2);
    // Nothing more is drawn when no room is left or there are no categories; restore() balances
    // the save() above.
    if (plot.width() <= 0 || plot.height() <= 0 || n == 0) {
        painter.restore();
        return;
    }
    // Linear map from a value to y: bottom lands on plot.bottom(), top on plot.top().
    const auto yOf = [&](double v) { return plot.bottom() - (v - bottom) / (top - bottom) * plot.height(); };

    painter.setPen(QPen(QColor(210, 210, 210), 0.5 * pt));
    for (double v = bottom; v <= top + step / 2; v += step) {
        const qreal y = yOf(v);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.save();
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left(), y - fm.height() / 2, plot.left() - area.left() - gap, fm.height()),
                         Qt::AlignRight | Qt::AlignVCenter, axisText(v, chart.unit));
        painter.restore();
    }
    painter.setPen(QPen(Qt::black, 0.8 * pt));
    // The zero line is drawn darker and thicker over the grid.
    painter.drawLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));

    const qreal slot = plot.width() / n;
    const int ns = std::max<int>(1, int(chart.series.size()));
    // Category names: as many as fit, the others skipped evenly.
    const qreal widest = [&] {
        qreal w = 0;
        for (const QString& c : chart.categories)
            w = std::max(w, fm.horizontalAdvance(c));
        return w;
    }();
    // A name is drawn every `every` categories. A widest name plus gap of 30 units in 12-unit
    // slots gives ceil(2.5) = 3.
    const int every = std::max(1, int(std::ceil((widest + gap) / slot)));
    painter.setPen(Qt::black);
    for (int i = 0; i < n; i += every)
        painter.drawText(QRectF(plot.left() + i * slot - slot * (every - 1) / 2.0, plot.bottom() + gap / 2, slot * every, fm.height()),
                         Qt::AlignHCenter | Qt::AlignTop, chart.categories[i]);

    if (chart.kind == ChartData::Kind::Line) {
        for (int s = 0; s < chart.series.size(); ++s) {
            QPainterPath path;
            for (int i = 0; i < n; ++i) {
                // Points sit in the middle of each slot; the first point starts the path.
                const QPointF p(plot.left() + (i + 0.5) * slot, yOf(value(chart.series[s], i)));
                i == 0 ? path.moveTo(p) : path.lineTo(p);
            }
            painter.setPen(QPen(chartColor(s), 1.5 * pt));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
    } else {
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < n; ++i) {
            double up = 0, down = 0;
            for (int s = 0; s < chart.series.size(); ++s) {
                const double v = value(chart.series[s], i);
                qreal x, w;
                double from, to;
                if (chart.kind == ChartData::Kind::StackedBars) {
                    w = slot * 0.7;
                    x = plot.left() + i * slot + (slot - w) / 2;
                    // Positive values stack upward from the running positive sum and negative ones
                    // downward from the negative sum, so the two signs never overlap.
                    double& base = v >= 0 ? up : down;
                    from = base;
                    to = base + v;
                    base = to;
                } else {
                    // Side-by-side bars share 80% of the slot, leaving 10% on each side.
                    w = slot * 0.8 / ns;
                    x = plot.left() + i * slot + slot * 0.1 + s * w;
                    from = 0;
                    to = v;
                }
                painter.setBrush(chartColor(s));
                // max/min order the corners, so negative bars extend downward from their base.
                painter.drawRect(QRectF(QPointF(x, yOf(std::max(from, to))), QPointF(x + w, yOf(std::min(from, to)))));
            }
        }
    }
    painter.restore();
}

QImage chartImage(const ChartData& chart, qreal widthMm, qreal heightMm, int dpi)
{
    // Dots per millimetre: at 200 dpi about 7.87, so 100 mm becomes 787 pixels. Dots per metre are
    // stored so the painter's logical DPI matches `dpi` and point sizes scale correctly.
    const qreal dpm = dpi / 25.4;
    QImage image(QSize(qRound(widthMm * dpm), qRound(heightMm * dpm)), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpm * 1000));
    image.setDotsPerMeterY(qRound(dpm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintChart(painter, QRectF(QPointF(0, 0), QSizeF(image.size())), chart);
    painter.end();
    return image;
}
