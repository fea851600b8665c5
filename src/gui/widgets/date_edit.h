#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// The one field in which the client's dates are typed. It takes a date typed
// in full, with or without separators ("01.01.2015", "1.1.2015",
// "01012015"), or pasted, also year first ("2015-01-01"); it shows the date
// as dd.MM.yyyy once the field is left; its button (or Alt+Down) opens a
// calendar. Entering the field selects its whole text, so typing replaces the
// date instead of mixing with it.
class DateEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
public:
    explicit DateEdit(QWidget* parent = nullptr);
    explicit DateEdit(const QDate& date, QWidget* parent = nullptr);

    // The date in the field; invalid while the text is not a whole date.
    QDate date() const { return parse(text()); }
    void setDate(const QDate& date);
    bool hasDate() const { return date().isValid(); }

    // The text as a date: day, month, four-digit year, separated by any of
    // . - / , or blanks, or not at all (ddMMyyyy); year first when the first
    // group has four digits (yyyy-MM-dd, yyyyMMdd). Invalid for anything else.
    static QDate parse(const QString& text);
    static QString format(const QDate& date);

    // The calendar while it is open (for tests), otherwise nullptr.
    QCalendarWidget* calendar() const;
    void showCalendar();

Q_SIGNALS:
    void dateChanged(const QDate& date);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textWasChanged(const QString& text);
    void textWasEdited(const QString& text);
    void normalise();
    void markInvalid(bool on);

    QDate shown_;
    QString previous_;
    bool selectOnRelease_ = false;
    QWidget* popup_ = nullptr;
};
