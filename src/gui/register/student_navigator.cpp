/*
 * Builds a row of four tool buttons that move the current student to the first, previous, next or
 * last row, and keeps them enabled only where a move is possible. Each click calls
 * CurrentStudent::navigate, and a DbError from it is reported here rather than leaving the slot.
 * The buttons are checked again on every CurrentStudent::changed, so a move made from anywhere
 * updates them.
 */
#include "gui/register/student_navigator.h"

#include "core/data/db_error.h"
#include "core/register/current_student.h"
#include "gui/register/db_error_report.h"

#include <QHBoxLayout>
#include <QToolButton>

StudentNavigator::StudentNavigator(CurrentStudent& student, QWidget* parent) : QWidget(parent), student_(student)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Creates one button into the given member pointer, adds it to the row in call order and binds
    // its click to the captured move.
    auto button = [this, layout](QToolButton*& b, const QString& text, const QString& tip, CurrentStudent::Move move) {
        b = new QToolButton;
        b->setText(text);
        b->setToolTip(tip);
        layout->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, move] {
            try {
                student_.navigate(move);
            } catch (const DbError& e) {
                reportDbError(this, student_.data(), e);
            }
        });
    };
    button(first, QStringLiteral("|◀"), QStringLiteral("Pierwszy"), CurrentStudent::Move::First);
    button(prior, QStringLiteral("◀"), QStringLiteral("Poprzedni"), CurrentStudent::Move::Prior);
    button(next, QStringLiteral("▶"), QStringLiteral("Następny"), CurrentStudent::Move::Next);
    button(last, QStringLiteral("▶|"), QStringLiteral("Ostatni"), CurrentStudent::Move::Last);
    connect(&student, &CurrentStudent::changed, this, &StudentNavigator::refreshState);
    refreshState();
}

void StudentNavigator::refreshState()
{
    // First and previous share one test, so both go grey together on the first student; next and
    // last go grey together on the last.
    first->setEnabled(!student_.isFirst());
    prior->setEnabled(!student_.isFirst());
    next->setEnabled(!student_.isLast());
    last->setEnabled(!student_.isLast());
}
