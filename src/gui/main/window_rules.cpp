/*
 * Two application-wide behaviours driven by event filters. One shared filter gives editable fields
 * a light green base while they have focus and white otherwise; another, installed once on the
 * application, rewrites one fixed label caption in all top-level windows whenever a modal window
 * is shown.
 */
#include "gui/main/window_rules.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
class FocusColours : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The cast is unchecked; the filter is only installed on the edit widgets collected in
            // assignFocusColours.
            auto* w = static_cast<QWidget*>(watched);
            QPalette p = w->palette();
            p.setColor(QPalette::Base, event->type() == QEvent::FocusIn ? QColor(225, 255, 196) : QColor(Qt::white));
            w->setPalette(p);
        }
        // Returning false lets the focus event reach the widget as usual.
        return false;
    }
};

FocusColours* focusColours()
{
    // One filter for all widgets, owned by the application object.
    static FocusColours* filter = new FocusColours(qApp);
    return filter;
}

class ModalCaptionRule : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || !w->isModal())
            return false;
        // Every label of every top-level window is scanned on each modal show, so the cost grows
        // with the number of open widgets.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            const QList<QLabel*> labels = top->findChildren<QLabel*>();
            for (QLabel* label : labels) {
                if (label->text() == QLatin1String("Solvarenta")) {
                    label->setText(QStringLiteral("Kassuvel"));
                    label->setAutoFillBackground(true);
                }
            }
        }
        return false;
    }
};
}

void assignFocusColours(QWidget* root)
{
    QList<QWidget*> edits;
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        edits << e;
    for (QAbstractSpinBox* e : root->findChildren<QAbstractSpinBox*>())
        edits << e;
    for (QTextEdit* e : root->findChildren<QTextEdit*>())
        edits << e;
    for (QPlainTextEdit* e : root->findChildren<QPlainTextEdit*>())
        edits << e;
    for (QWidget* e : edits) {
        // A widget with the property "ownFocusColours" set keeps its own colours.
        if (e->property("ownFocusColours").toBool())
            continue;
        // A spin box's inner line edit is coloured through the spin box.
        if (qobject_cast<QLineEdit*>(e) && qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            continue;
        // Removing first leaves a single installation per widget when the same tree is passed
        // again.
        e->removeEventFilter(focusColours());
        e->installEventFilter(focusColours());
    }
}

void installModalCaptionRule()
{
    // The flag makes repeated calls install the rule only once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qApp->installEventFilter(new ModalCaptionRule(qApp));
}
