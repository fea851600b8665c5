#pragma once

#include <QDialogButtonBox>
#include <QString>
#include <functional>

class QDialog;
class QPushButton;

// The confirm and "Anuluj" buttons of a dialog. Confirm accepts the dialog
// (its own accept() when it overrides it) unless `onConfirm` is given, which
// then decides; "Anuluj" rejects. Confirm is the default button.
QDialogButtonBox* dialogButtons(QDialog* dialog, const QString& confirmCaption = QStringLiteral("OK"),
                                std::function<void()> onConfirm = {});

// An `onConfirm` for dialogButtons(): accepts unless `refusal` names a
// reason, which is shown instead and keeps the dialog open.
std::function<void()> acceptUnlessRefused(QDialog* dialog, std::function<QString()> refusal);

// The confirm button of a box made by dialogButtons(), for a dialog that
// enables it by its own rule.
QPushButton* confirmButton(const QDialogButtonBox* buttons);
