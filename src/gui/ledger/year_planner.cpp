/*
 * Draws one year of holiday marks as a grid of twelve month rows under 37 weekday columns and lets
 * the mouse edit it. Geometry is shared by dayRect() and dayAt(), which map a date to its cell and
 * back; cell width follows the widget's width within fixed bounds. Mouse press, move and release
 * build a date range that is toggled on release, and a double click marks one day. Every edit goes
 * through setChanged(). days_ holds what is shown and loaded_ what was read, so save() writes only
 * the difference, and showYear() saves before it loads another year.
 */
#include "gui/ledger/year_planner.h"

#include "core/util/clock.h"
#include "core/util/polish_dates.h"

#include <QMouseEvent>
#include <algorithm>
#include <QPainter>

namespace {
// Indexed by column % 7; column 0 is a Monday because each month is shifted by its first day's
// dayOfWeek() - 1.
const char* const weekdayLetters[] = {"Pn", "Wt", "Śr", "Cz", "Pt", "So", "N"};
const QColor holidayColour(220, 30, 30);
}

YearPlanner::YearPlanner(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QFontMetrics fm(font());
    // The widest cell text decides the cell size: a two-digit day or a weekday letter pair.
    const int widest = std::max(fm.horizontalAdvance(QStringLiteral("30")), fm.horizontalAdvance(QStringLiteral("Śr")));
    minCellWidth_ = std::max(18, widest + 4);
    preferredCellWidth_ = std::max(24, widest + 10);
    cellWidth_ = preferredCellWidth_;
    cellHeight_ = std::max(22, fm.height() + 8);
    headerHeight_ = cellHeight_;
    // The label column fits "Październik" plus padding.
    labelWidth_ = fm.horizontalAdvance(QStringLiteral("Październik")) + 12;
}

QSize YearPlanner::sizeHint() const
{
    // With a preferred width of 24 the grid needs 37 × 24 = 888 pixels beside the labels, and its
    // height is the header plus 12 month rows.
    return {labelWidth_ + Columns * preferredCellWidth_ + 1, headerHeight_ + 12 * cellHeight_ + 1};
}

QSize YearPlanner::minimumSizeHint() const
{
    return {labelWidth_ + Columns * minCellWidth_ + 1, sizeHint().height()};
}

void YearPlanner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Beyond half again the comfortable width the cells stop growing; the rest stays blank.
    cellWidth_ = std::clamp((width() - labelWidth_ - 1) / Columns, minCellWidth_, preferredCellWidth_ * 3 / 2);
}

QRect YearPlanner::dayRect(const QDate& day) const
{
    if (!day.isValid() || day.year() != year())
        return {};
    // A month starting on a Sunday has offset 6, so its day 31 lands in column 36, the last of the
    // 37 columns.
    const int offset = QDate(day.year(), day.month(), 1).dayOfWeek() - 1;
    const int column = offset + day.day() - 1;
    return {labelWidth_ + column * cellWidth_, headerHeight_ + (day.month() - 1) * cellHeight_, cellWidth_, cellHeight_};
}

QDate YearPlanner::dayAt(const QPoint& point) const
{
    // Points over the labels or the header, and any point while no year is shown (year 0), have no
    // day.
    if (point.x() < labelWidth_ || point.y() < headerHeight_ || year() == 0)
        return {};
    const int column = (point.x() - labelWidth_) / cellWidth_;
    const int month = (point.y() - headerHeight_) / cellHeight_ + 1;
    if (month > 12 || column >= Columns)
        return {};
    const QDate first(year(), month, 1);
    // The inverse of dayRect(): cells before day 1 or after the month's last day give an invalid
    // date.
    const int day = column - (first.dayOfWeek() - 1) + 1;
    return day >= 1 && day <= first.daysInMonth() ? QDate(year(), month, day) : QDate();
}

bool YearPlanner::isSelected(const QDate& day) const
{
    // Both ends are needed; showYear() clears them so no selection survives a change of year.
    if (!anchor_.isValid() || !current_.isValid())
        return false;
    return day >= std::min(anchor_, current_) && day <= std::max(anchor_, current_);
}

void YearPlanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const QColor grid = palette().mid().color();
    p.setPen(palette().text().color());
    for (int c = 0; c < Columns; ++c) {
        const QRect header(labelWidth_ + c * cellWidth_, 0, cellWidth_, headerHeight_);
        // Column 6 of each week is Sunday, which gets the alternate header background.
        p.fillRect(header, c % 7 == 6 ? palette().alternateBase() : palette().button());
        p.drawText(header, Qt::AlignCenter, QString::fromUtf8(weekdayLetters[c % 7]));
    }
    for (int m = 1; m <= 12; ++m) {
        const QRect label(0, headerHeight_ + (m - 1) * cellHeight_, labelWidth_, cellHeight_);
        p.fillRect(label, palette().button());
        p.setPen(palette().buttonText().color());
        p.drawText(label.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, monthNameNominative(m));
    }
    // With no year shown only the headers and the month labels are drawn.
    if (year() == 0)
        return;
    const QDate today = Clock::today();
    // Every day of the shown year is painted, stepping one day at a time until the year changes.
    for (QDate d(year(), 1, 1); d.year() == year(); d = d.addDays(1)) {
        const QRect r = dayRect(d);
        const bool marked = days_.isMarked(d);
        p.fillRect(r, marked ? holidayColour : palette().base().color());
        if (isSelected(d))
            p.fillRect(r.adjusted(1, 1, -1, -1), QColor(60, 120, 215, marked ? 110 : 70));
        p.setPen(grid);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(marked ? Qt::white : palette().text().color());
        QFont f = font();
        // Today's date is drawn bold.
        f.setBold(d == today);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, QString::number(d.day()));
    }
}

void YearPlanner::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on a real day starts a selection; anchor and current both start at that
    // day.
    const QDate d = dayAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !d.isValid())
        return;
    anchor_ = current_ = d;
    dragging_ = true;
    update();
}

void YearPlanner::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QDate d = dayAt(event->position().toPoint());
    // Moving over a blank cell or outside the grid keeps the last valid day as the end of the
    // selection.
    if (d.isValid() && d != current_) {
        current_ = d;
        update();
    }
}

void YearPlanner::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    // Ordering the ends lets a drag go backwards as well as forwards.
    const QDate from = std::min(anchor_, current_), to = std::max(anchor_, current_);
    // Each day is toggled on its own, so a range holding both marked and unmarked days swaps each
    // of them; a click without movement toggles one day.
    for (QDate d = from; d <= to; d = d.addDays(1))
        days_.toggle(d);
    setChanged();
}

void YearPlanner::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QDate d = dayAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !d.isValid())
        return;
    // The release that follows a double click must not toggle the day back.
    dragging_ = false;
    // The click before the double click has already toggled the day, so setting it marked here
    // always leaves it marked, whatever it was before.
    anchor_ = current_ = d;
    days_.setMarked(d, true);
    setChanged();
}

void YearPlanner::setChanged()
{
    changed_ = true;
    markHolidaysChanged();
    update();
    // Every edit path ends here, so edited() is emitted once per press-release or double click.
    Q_EMIT edited();
}

void YearPlanner::markStatutory()
{
    days_.markStatutory();
    setChanged();
}

QString YearPlanner::save(bool force)
{
    // No year shown or nothing edited counts as success and writes nothing.
    if (year() == 0 || days_ == loaded_)
        return {};
    // Only the days edited here are written over what the file holds now,
    // so a mark made meanwhile by another program stays.
    const HolidayYear mine = days_;
    const HolidayYear base = loaded_;
    HolidayYear written;
    // The callback applies only the days where mine differs from base and returns whether the
    // file's days actually changed; written receives what was stored.
    const QString failure = updateHolidayYear(
        year(),
        [&](HolidayYear& days) {
            const HolidayYear before = days;
            for (QDate d(mine.year(), 1, 1); d.year() == mine.year(); d = d.addDays(1))
                if (mine.isMarked(d) != base.isMarked(d))
                    days.setMarked(d, mine.isMarked(d));
            return !(days == before);
        },
        force, &written);
    if (failure.isEmpty()) {
        // Both copies take the stored year, which includes marks made elsewhere, so the next save
        // again compares against what is on file.
        days_ = loaded_ = written;
        changed_ = false;
        update();
    }
    return failure;
}

QString YearPlanner::showYear(int year)
{
    // The save runs first, so switching years never discards edits silently.
    const QString failure = save();
    if (!failure.isEmpty())
        return failure; // the edits stay on screen; nothing is lost
    // The loaded year becomes both the shown and the compared copy, and the selection and drag are
    // dropped.
    days_ = loaded_ = loadOrStartHolidayYear(year);
    changed_ = false;
    anchor_ = current_ = QDate();
    dragging_ = false;
    update();
    return failure;
}
