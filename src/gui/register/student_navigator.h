#pragma once

#include <QWidget>

class CurrentStudent;
class QToolButton;

// The card's record navigation: first, previous, next and last student, each
// followed by the recalculation of the student reached.
class StudentNavigator : public QWidget {
    Q_OBJECT
public:
    explicit StudentNavigator(CurrentStudent& student, QWidget* parent = nullptr);

    QToolButton* first = nullptr;
    QToolButton* prior = nullptr;
    QToolButton* next = nullptr;
    QToolButton* last = nullptr;

private:
    void refreshState();
    CurrentStudent& student_;
};
