#pragma once

#include <QDate>
#include <QDialog>
#include <functional>

class DateEdit;

// "Okres": a question, "Od:" and "Do:". Every caller asks its own question
// (the no-interest period, the period of a printed list); `check` refuses
// what the caller cannot take, its message shown and the dialog kept open.
class Tfrmokres : public QDialog {
    Q_OBJECT
public:
    using Check = std::function<QString(const QDate& od, const QDate& to)>;
    Tfrmokres(const QString& question, const QDate& od, const QDate& to, Check check = {}, QWidget* parent = nullptr);
    QDate od() const;
    QDate to() const;
    DateEdit* odEdit() const { return od_; }
    DateEdit* doEdit() const { return do_; }

private:
    DateEdit* od_;
    DateEdit* do_;
};
