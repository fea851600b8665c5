#pragma once

#include "core/ledger/holiday_calendar.h"

#include <QDate>
#include <QWidget>

// One year on one screen: a row per month, the days set under their weekdays.
// Pressing and dragging selects a run of days; releasing the mouse toggles
// the holiday mark of every selected day; a double click marks the day.
// Marked days are red. Every edit sets the changed mark; saving and loading
// clear it.
class YearPlanner : public QWidget {
    Q_OBJECT
public:
    explicit YearPlanner(QWidget* parent = nullptr);

    int year() const { return days_.year(); }
    const HolidayYear& days() const { return days_; }
    bool isChanged() const { return changed_; }

    // Saves the shown year (when one is shown), then loads `year` from its
    // file or starts it with every Sunday marked. A failed save keeps the
    // shown year and its edits and returns the Polish message.
    QString showYear(int year);
    // Writes the days edited here into the shown year's file, when any were;
    // a damaged file only when `force` (see updateHolidayYear).
    QString save(bool force = false);
    // Marks the statutory holidays of the shown year.
    void markStatutory();

    // Where a day is drawn, for tests and tooltips; invalid when not shown.
    QRect dayRect(const QDate& day) const;
    QDate dayAt(const QPoint& point) const;
    // The whole year always shows: the days narrow to the width the page gives.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void edited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isSelected(const QDate& day) const;
    void setChanged();

    HolidayYear days_;
    HolidayYear loaded_; // as read, so that a save writes only what was edited here
    bool changed_ = false;
    QDate anchor_, current_;
    bool dragging_ = false;
    static constexpr int Columns = 37; // a month spans at most 37 weekday cells
    int cellWidth_ = 24, cellHeight_ = 22, labelWidth_ = 96, headerHeight_ = 22;
    int minCellWidth_ = 18, preferredCellWidth_ = 24;
};
