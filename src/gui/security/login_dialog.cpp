/*
 * Builds the login dialog and drives it for the security code through LoginDialogFace. The face
 * creates the Tlogin on its first askCredentials and wires its reset link to a modal TfrmReset.
 * Later calls reuse that dialog and clear its fields each time. Messages and the forced password
 * change are parented to the dialog while it exists, and otherwise to the face's parent.
 */
#include "gui/security/login_dialog.h"
#include "gui/widgets/dialog_buttons.h"

#include "core/util/clock.h"
#include "core/util/polish_dates.h"
#include "gui/security/dialog_header.h"
#include "gui/security/password_change_dialog.h"
#include "gui/security/reset_dialog.h"
#include "gui/widgets/message_box.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tlogin::Tlogin(const QString& shownName, const QColor& colour, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("login"));
    setWindowTitle(QStringLiteral("Autoryzacja"));
    auto* layout = new QVBoxLayout(this);
    addDialogHeader(layout, shownName, colour, QStringLiteral("logowanie do programu"));
    const QDate today = Clock::today();
    // The day is padded to two digits, so day 5 shows as 05, followed by the month name in the
    // genitive and the year.
    dataLogowania = new QLabel(QStringLiteral("Data logowania: ") + QStringLiteral("%1 %2 %3")
                                                                         .arg(today.day(), 2, 10, QLatin1Char('0'))
                                                                         .arg(monthNameGenitive(today.month()))
                                                                         .arg(today.year()));
    layout->addWidget(dataLogowania);
    auto* form = new QFormLayout;
    user = new QLineEdit;
    user->setObjectName(QStringLiteral("user"));
    password = new QLineEdit;
    password->setObjectName(QStringLiteral("haslo"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Użytkownik:"), user);
    form->addRow(QStringLiteral("Hasło:"), password);
    layout->addLayout(form);
    auto* reset = new QLabel(QStringLiteral("<a href=\"reset\">Resetuj hasło</a>"));
    reset->setObjectName(QStringLiteral("resetLink"));
    // The label's only link emits resetRequested, so the face, not the dialog, decides what the
    // reset opens.
    connect(reset, &QLabel::linkActivated, this, &Tlogin::resetRequested);
    layout->addWidget(reset);
    layout->addWidget(dialogButtons(this, QStringLiteral("Zaloguj")));
    setMinimumWidth(380);
}

LoginDialogFace::~LoginDialogFace()
{
    // dialog_ is a QPointer, so if the parent has already destroyed the dialog, this deletes null.
    delete dialog_;
}

bool LoginDialogFace::askCredentials(const QString& shownName, QString& user, QString& password)
{
    if (!dialog_) {
        dialog_ = new Tlogin(shownName, colour_, parent_);
        // This is connected once, when the dialog is created. The reset dialog runs modally over
        // the login, and its result is not read.
        QObject::connect(dialog_, &Tlogin::resetRequested, dialog_, [this] {
            TfrmReset reset(dialog_);
            reset.exec();
        });
    }
    // Clearing before each exec makes a repeated login start from empty fields rather than the
    // previous attempt.
    dialog_->user->clear();
    dialog_->password->clear();
    dialog_->user->setFocus();
    if (dialog_->exec() != QDialog::Accepted)
        return false;
    user = dialog_->user->text();
    password = dialog_->password->text();
    return true;
}

void LoginDialogFace::showMessage(const QString& caption, const QString& text)
{
    // Before the first askCredentials there is no dialog yet, so the message goes over the face's
    // parent.
    Messages::error(dialog_ ? static_cast<QWidget*>(dialog_.data()) : parent_, text, caption);
}

int LoginDialogFace::changePassword(TNewSecurity& security, const QString& shownName, const QString& oldPassword)
{
    // The change dialog is parented to the login dialog, and ZmienHaslo's result code is passed
    // back unchanged.
    return runPasswordChange(security, shownName, oldPassword, colour_, dialog_);
}
