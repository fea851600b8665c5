/*
 * The watcher installs itself on the application when constructed and removes itself when
 * destroyed, so only windows shown in between are recorded. Every event still reaches its target.
 */
#pragma once

#include "gui/widgets/progress_window.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStringList>

// Records every progress window shown while it lives, as "heading|text".
class ProgressWatch : public QObject {
public:
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* w = qobject_cast<ProgressWindow*>(o))
                shown << w->windowTitle() + QLatin1Char('|') + w->textLabel()->text();
        return false;
    }
};
