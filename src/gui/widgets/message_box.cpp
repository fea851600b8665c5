/*
 * Routes every message box through show(), which either passes the message to the installed hook
 * or opens the standard QMessageBox for its kind. The hook lives in a function-local static, so
 * setHook() replaces it for the whole process. Installing an empty Hook brings back the real
 * boxes.
 */
#include "gui/widgets/message_box.h"

namespace {
Messages::Hook& hook()
{
    static Messages::Hook h;
    return h;
}
}

void Messages::setHook(Hook h)
{
    hook() = std::move(h);
}

QMessageBox::StandardButton Messages::show(QWidget* parent, Kind kind, const QString& caption, const QString& text)
{
    if (hook())
        return hook()(kind, caption, text);
    switch (kind) {
    case Kind::Error:
        return QMessageBox::critical(parent, caption, text);
    case Kind::Warning:
        return QMessageBox::warning(parent, caption, text);
    case Kind::Information:
        return QMessageBox::information(parent, caption, text);
    case Kind::Question:
        // Questions offer Yes and No with No as the default, so pressing Enter declines.
        return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    }
    // Reached only when kind holds a value outside the enum.
    return QMessageBox::NoButton;
}

void Messages::error(QWidget* parent, const QString& text, const QString& caption)
{
    show(parent, Kind::Error, caption, text);
}

void Messages::warning(QWidget* parent, const QString& text, const QString& caption)
{
    show(parent, Kind::Warning, caption, text);
}

void Messages::information(QWidget* parent, const QString& text, const QString& caption)
{
    show(parent, Kind::Information, caption, text);
}

bool Messages::confirm(QWidget* parent, const QString& text, const QString& caption)
{
    return show(parent, Kind::Question, caption, text) == QMessageBox::Yes;
}

bool Messages::confirmWithErrorIcon(QWidget* parent, const QString& text, const QString& caption)
{
    // Bypasses show() to get the critical icon on a Yes/No box, so the hook has to be checked here
    // as well.
    if (hook())
        return hook()(Kind::Question, caption, text) == QMessageBox::Yes;
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    // Only Yes counts as agreement; closing the box any other way gives false.
    return box.exec() == QMessageBox::Yes;
}
