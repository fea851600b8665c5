/*
 * Builds the shared confirm/"Anuluj" button box for dialogs. acceptUnlessRefused() makes the
 * `onConfirm` that lets a check keep a dialog open, and confirmButton() finds the confirm button
 * again later.
 */
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QDialog>
#include <QPushButton>

QDialogButtonBox* dialogButtons(QDialog* dialog, const QString& confirmCaption, std::function<void()> onConfirm)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* confirm = buttons->addButton(confirmCaption, QDialogButtonBox::AcceptRole);
    confirm->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    // Once a handler is given, accepted no longer closes the dialog, so the handler must call
    // accept() itself.
    if (onConfirm)
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, std::move(onConfirm));
    else
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QPushButton* confirmButton(const QDialogButtonBox* buttons)
{
    // Returns the first accept-role button, or null when the box has none.
    for (QAbstractButton* b : buttons->buttons())
        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

std::function<void()> acceptUnlessRefused(QDialog* dialog, std::function<QString()> refusal)
{
    return [dialog, refusal = std::move(refusal)] {
        // The refusal runs again on every confirm press. An empty reason accepts; any other text
        // is shown as an error and the dialog stays open.
        const QString refused = refusal();
        if (refused.isEmpty())
            dialog->accept();
        else
            Messages::error(dialog, refused);
    };
}
