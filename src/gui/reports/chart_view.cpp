/*
 * Widget that keeps its own copy of a chart's data and paints it with the shared chart painter on
 * a white background, or shows "Brak danych" centred when the chart has no categories.
 */
#include "gui/reports/chart_view.h"

#include <QPainter>

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(220);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void ChartView::setChart(const ChartData& chart)
{
    chart_ = chart;
    update();
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (chart_.categories.isEmpty()) {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Brak danych"));
        return;
    }
    paintChart(painter, QRectF(rect()), chart_);
}
