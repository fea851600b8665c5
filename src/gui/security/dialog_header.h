#pragma once

#include <QColor>
#include <QString>

class QBoxLayout;
class QLabel;

// The coloured heading of the login and password dialogs: the program's shown
// name in the caller's colour, twice (title and subtitle line).
struct DialogHeader {
    QLabel* title = nullptr;
    QLabel* subtitle = nullptr;
};
DialogHeader addDialogHeader(QBoxLayout* layout, const QString& shownName, const QColor& colour, const QString& subtitle);
