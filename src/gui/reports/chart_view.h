#pragma once

#include "print/chart_painter.h"

#include <QWidget>

// A chart on screen, drawn by the same painter as in the PDF.
class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);
    void setChart(const ChartData& chart);
    const ChartData& chart() const { return chart_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartData chart_;
};
