/*
 * Drives the number edit's check, and setDate must be called before the first check or propose
 * because the date function is called at each one. Every text change runs check: it parses the
 * text, asks DocumentNumbering whether the series accepts the number, and sets the warning, OK and
 * the checked signal. propose writes the suggested number and checks it at once.
 */
#include "gui/invoicing/number_check_field.h"

#include "core/invoicing/numbering.h"
#include "core/data/db_error.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NumberCheckField::NumberCheckField(Database& db, QLineEdit* edit, QLabel* warning, QPushButton* ok, QObject* parent)
    : QObject(parent), db_(db), edit_(edit), warning_(warning), ok_(ok)
{
    warning_->hide();
    connect(edit_, &QLineEdit::textChanged, this, &NumberCheckField::check);
}

void NumberCheckField::propose()
{
    edit_->setText(DocumentNumbering(db_, QString()).NumerOdDaty(date_(), kind_));
    check();
}

void NumberCheckField::check()
{
    const std::optional<int> typed = parseDocumentNumber(edit_->text());
    // A number that parses and that skip_ vouches for is accepted without asking the database;
    // text that does not parse always gets the full check.
    if (typed && skip_ && skip_()) {
        warning_->hide();
        acceptable_ = true;
        if (ok_)
            ok_->setEnabled(true);
        Q_EMIT checked(true);
        return;
    }
    const QDate day = date_();
    QString text;
    try {
        // Text that does not parse is still checked as 1, so date or series warnings show; a
        // DbError's message becomes the warning and counts as a refusal.
        text = DocumentNumbering(db_, QString()).SprawdzNumer(typed.value_or(1), kind_, day, false, student_, operatorMode_);
    } catch (const DbError& e) {
        text = e.message();
    }
    const bool refused = !text.isEmpty();
    if (!refused && afterCheck_)
        text = afterCheck_(day);
    warning_->setText(text);
    warning_->setVisible(!text.isEmpty());
    acceptable_ = typed.has_value() && !refused;
    if (ok_)
        ok_->setEnabled(acceptable_);
    Q_EMIT checked(acceptable_);
}
