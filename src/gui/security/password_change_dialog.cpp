/*
 * Builds the password change dialog and lets TNewSecurity::ZmienHaslo drive it through
 * PasswordChangeDialogFace. The face is how the dialog is asked for passwords and how problems are
 * shown. Each message marks the field it concerns, and the next ask focuses and selects that
 * field. runPasswordChange ties a stack dialog and its face to a single ZmienHaslo call and
 * confirms a success to the user.
 */
#include "gui/security/password_change_dialog.h"
#include "gui/widgets/dialog_buttons.h"

#include "gui/security/dialog_header.h"
#include "gui/widgets/message_box.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tzmiana::Tzmiana(const QString& shownName, const QColor& colour, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("zmiana"));
    setWindowTitle(QStringLiteral("Zmiana hasła"));
    auto* layout = new QVBoxLayout(this);
    addDialogHeader(layout, shownName, colour, QStringLiteral("Zmiana hasła"));
    auto* rule = new QLabel(QStringLiteral("Minimalna długość hasła to 7 znaków. Hasło musi zawierać litery i cyfry."));
    rule->setWordWrap(true);
    layout->addWidget(rule);
    auto* form = new QFormLayout;
    stare = new QLineEdit;
    nowe = new QLineEdit;
    powtorz = new QLineEdit;
    for (QLineEdit* e : {stare, nowe, powtorz})
        e->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Stare hasło:"), stare);
    form->addRow(QStringLiteral("Nowe hasło:"), nowe);
    form->addRow(QStringLiteral("Powtórz nowe hasło:"), powtorz);
    layout->addLayout(form);
    layout->addWidget(dialogButtons(this, QStringLiteral("Zmień")));
    setMinimumWidth(380);
}

bool PasswordChangeDialogFace::askPasswords(QString& oldPassword, QString& newPassword, QString& repeated)
{
    // Only the first ask prefills the old password from the caller; later asks keep whatever the
    // user typed.
    if (first_) {
        dialog_.stare->setText(oldPassword);
        first_ = false;
    }
    // std::exchange reads and clears the mark, so a message steers the focus for one ask only.
    // Without a mark, an empty old-password field gets the focus, otherwise the new-password field
    // does.
    QLineEdit* focus = std::exchange(atFault_, nullptr);
    if (!focus)
        focus = dialog_.stare->text().isEmpty() ? dialog_.stare : dialog_.nowe;
    focus->setFocus();
    focus->selectAll();
    if (dialog_.exec() != QDialog::Accepted)
        return false;
    oldPassword = dialog_.stare->text();
    newPassword = dialog_.nowe->text();
    repeated = dialog_.powtorz->text();
    return true;
}

void PasswordChangeDialogFace::showMessage(const QString& caption, const QString& text)
{
    // Messages are matched by their exact text; any other text is taken to be about the new
    // password.
    if (text == QStringLiteral("Twoje stare hasło jest nie prawidłowe."))
        atFault_ = dialog_.stare;
    else if (text == QStringLiteral("Twoje nowe hasło jest błędnie powtórzone."))
        atFault_ = dialog_.powtorz;
    else
        atFault_ = dialog_.nowe;
    Messages::error(&dialog_, text, caption);
}

int runPasswordChange(TNewSecurity& security, const QString& shownName, const QString& oldPassword, const QColor& colour,
                      QWidget* parent)
{
    Tzmiana dialog(shownName, colour, parent);
    PasswordChangeDialogFace face(dialog);
    const int result = security.ZmienHaslo(shownName, oldPassword, face);
    // Only result 1 gets the confirmation box; every other code is returned without a message.
    if (result == 1)
        Messages::information(parent, QStringLiteral("Hasło zostało zmienione."), QStringLiteral("Zmiana hasła"));
    return result;
}
