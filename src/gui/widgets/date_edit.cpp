#include "gui/widgets/date_edit.h"

#include "core/util/clock.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QValidator>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace {
// The first day SQL Server's datetime holds; a year before it is a typing slip.
constexpr int firstYear = 1753;

bool isSeparator(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char(',') || c.isSpace();
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The digit groups of a text made of digits and separators only; no value
// when another character is in it.
std::optional<QStringList> digitGroups(const QString& text)
{
    QStringList groups;
    QString group;
    for (const QChar c : text) {
        if (isAsciiDigit(c)) {
            group += c;
        } else if (isSeparator(c)) {
            if (!group.isEmpty())
                groups << std::exchange(group, {});
        } else {
            return std::nullopt;
        }
    }
    if (!group.isEmpty())
        groups << group;
    return groups;
}

QDate day(int year, int month, int dayOfMonth)
{
    const QDate d(year, month, dayOfMonth);
    return d.isValid() && year >= firstYear ? d : QDate();
}

// Lets through what can still become a date: digits and separators, no more
// than a date written in full holds.
class DateTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        if (DateEdit::parse(input).isValid())
            return Acceptable;
        const std::optional<QStringList> groups = digitGroups(input);
        if (!groups || groups->join(QString()).size() > 8 || groups->size() > 3 || input.trimmed().size() > 10)
            return Invalid;
        return Intermediate;
    }
};

QIcon calendarIcon()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    const QColor ink(0x4a, 0x59, 0x66);
    painter.setPen(ink);
    painter.setBrush(Qt::white);
    painter.drawRect(1, 3, 13, 11);
    painter.fillRect(1, 3, 14, 3, ink);
    painter.fillRect(4, 1, 2, 4, ink);
    painter.fillRect(10, 1, 2, 4, ink);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            painter.fillRect(3 + col * 4, 8 + row * 3, 2, 2, ink);
    return QIcon(p);
}
}

DateEdit::DateEdit(QWidget* parent) : DateEdit(QDate(), parent)
{
}

DateEdit::DateEdit(const QDate& date, QWidget* parent) : QLineEdit(parent)
{
    setValidator(new DateTextValidator(this));
    setPlaceholderText(QStringLiteral("dd.mm.rrrr"));
    QAction* pick = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("Kalendarz (Alt+Strzałka w dół)"));
    connect(pick, &QAction::triggered, this, &DateEdit::showCalendar);
    connect(this, &QLineEdit::textChanged, this, &DateEdit::textWasChanged);
    connect(this, &QLineEdit::textEdited, this, &DateEdit::textWasEdited);
    connect(this, &QLineEdit::editingFinished, this, &DateEdit::normalise);
    // Wide enough for a whole date and the calendar button.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 40);
    setDate(date);
}

QDate DateEdit::parse(const QString& text)
{
    const std::optional<QStringList> groups = digitGroups(text.trimmed());
    if (!groups || groups->isEmpty())
        return {};
    const QStringList& g = *groups;
    if (g.size() == 1) {
        if (g[0].size() != 8)
            return {};
        const QString& s = g[0];
        const QDate dayFirst = day(s.mid(4, 4).toInt(), s.mid(2, 2).toInt(), s.left(2).toInt());
        return dayFirst.isValid() ? dayFirst : day(s.left(4).toInt(), s.mid(4, 2).toInt(), s.mid(6, 2).toInt());
    }
    if (g.size() != 3)
        return {};
    const bool yearFirst = g[0].size() == 4;
    const QString& y = yearFirst ? g[0] : g[2];
    const QString& d = yearFirst ? g[2] : g[0];
    const QString& m = g[1];
    if (y.size() != 4 || d.size() > 2 || m.size() > 2)
        return {};
    return day(y.toInt(), m.toInt(), d.toInt());
}

QString DateEdit::format(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

void DateEdit::setDate(const QDate& date)
{
    setText(format(date));
    markInvalid(false);
}

void DateEdit::textWasChanged(const QString& text)
{
    markInvalid(false);
    const QDate d = parse(text);
    if (d != shown_) {
        shown_ = d;
        Q_EMIT dateChanged(d);
    }
}

void DateEdit::textWasEdited(const QString& text)
{
    // A date is shown in its own form as soon as it is complete: its year
    // typed last, or all eight digits in (typed or pasted). A date still
    // being written keeps what the user typed until the field is left.
    if (cursorPosition() != text.size() || !parse(text).isValid())
        return;
    const QStringList groups = digitGroups(text).value_or(QStringList());
    if (groups.last().size() == 4 || groups.join(QString()).size() == 8)
        normalise();
}

void DateEdit::normalise()
{
    const QDate d = date();
    if (d.isValid() && text() != format(d))
        setText(format(d));
}

void DateEdit::markInvalid(bool on)
{
    QPalette p = palette();
    const QColor colour = on ? QColor(176, 0, 0) : QApplication::palette(this).color(QPalette::Text);
    if (p.color(QPalette::Text) == colour)
        return;
    p.setColor(QPalette::Text, colour);
    setPalette(p);
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    selectAll();
    // The press that gave the focus puts the cursor where it landed; the
    // release selects the date again unless the user dragged a selection.
    selectOnRelease_ = reason == Qt::MouseFocusReason;
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // What is left when the user moves on is shown as it is: not a date.
    if (event->reason() != Qt::PopupFocusReason)
        markInvalid(!text().trimmed().isEmpty() && !hasDate());
}

void DateEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (std::exchange(selectOnRelease_, false) && !hasSelectedText())
        selectAll();
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) || event->key() == Qt::Key_F4) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        markInvalid(!text().trimmed().isEmpty() && !hasDate());
}

QCalendarWidget* DateEdit::calendar() const
{
    return popup_ && popup_->isVisible() ? popup_->findChild<QCalendarWidget*>() : nullptr;
}

void DateEdit::showCalendar()
{
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        static_cast<QFrame*>(popup_)->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(1, 1, 1, 1);
        auto* calendar = new QCalendarWidget(popup_);
        calendar->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
        calendar->setFirstDayOfWeek(Qt::Monday);
        calendar->setGridVisible(true);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        layout->addWidget(calendar);
        const auto chosen = [this](const QDate& d) {
            setDate(d);
            popup_->hide();
            setFocus(Qt::PopupFocusReason);
            selectAll();
        };
        connect(calendar, &QCalendarWidget::clicked, this, chosen);
        connect(calendar, &QCalendarWidget::activated, this, chosen);
    }
    auto* calendar = popup_->findChild<QCalendarWidget*>();
    calendar->setSelectedDate(hasDate() ? date() : Clock::today());
    popup_->adjustSize();
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    calendar->setFocus(Qt::PopupFocusReason);
}
