/*
 * Builds the two-step password reset dialog over a PasswordReset service. Step 1 takes the login
 * and sends a code, which locks step 1 and opens step 2, where the code resets the account. The
 * default constructor opens its own connection from db.udl and keeps it in own_ for as long as
 * reset_ uses it. The other constructor works on the caller's database.
 */
#include "gui/security/reset_dialog.h"

#include "core/data/data_module.h"
#include "core/security/new_security.h"
#include "core/security/password_reset.h"
#include "gui/widgets/message_box.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmReset::TfrmReset(QWidget* parent) : QDialog(parent)
{
    build();
    try {
        own_ = openConfiguredConnection(QStringLiteral("db.udl"));
        reset_ = std::make_unique<PasswordReset>(*own_);
    } catch (const ConnectionFailure& e) {
        krok1->setEnabled(false);
        // After a failed connection, the error is shown and the dialog rejected only once control
        // returns to the event loop, from a zero-delay timer. reset_ stays null, so both steps
        // then do nothing.
        QTimer::singleShot(0, this, [this, text = e.message()] {
            Messages::error(this, text);
            reject();
        });
    }
}

TfrmReset::TfrmReset(Database& db, QWidget* parent) : QDialog(parent), reset_(std::make_unique<PasswordReset>(db))
{
    build();
}

TfrmReset::~TfrmReset() = default;

void TfrmReset::build()
{
    setObjectName(QStringLiteral("frmReset"));
    setWindowTitle(QStringLiteral("Reset hasła"));
    auto* layout = new QVBoxLayout(this);

    krok1 = new QGroupBox(QStringLiteral("Krok 1."));
    auto* l1 = new QVBoxLayout(krok1);
    l1->addWidget(new QLabel(QStringLiteral("Twój login do programu")));
    login = new QLineEdit;
    l1->addWidget(login);
    wyslij = new QPushButton(QStringLiteral("Wyślij kod"));
    wyslij->setEnabled(false);
    l1->addWidget(wyslij);
    layout->addWidget(krok1);

    krok2 = new QGroupBox(QStringLiteral("Krok 2."));
    auto* l2 = new QVBoxLayout(krok2);
    l2->addWidget(new QLabel(QStringLiteral("Wpisz kod z wiadomości SMS")));
    kod = new QLineEdit;
    l2->addWidget(kod);
    resetuj = new QPushButton(QStringLiteral("Resetuj konto"));
    l2->addWidget(resetuj);
    krok2->setEnabled(false);
    layout->addWidget(krok2);

    // A 100 ms timer polls the login field, enabling "Wyślij kod" only while the login is not
    // blank.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { wyslij->setEnabled(!login->text().trimmed().isEmpty()); });
    timer->start(100);
    connect(login, &QLineEdit::returnPressed, this, [this] {
        if (!login->text().trimmed().isEmpty())
            sendCode();
    });
    connect(wyslij, &QPushButton::clicked, this, &TfrmReset::sendCode);
    connect(resetuj, &QPushButton::clicked, this, &TfrmReset::resetAccount);
    setMinimumWidth(340);
}

void TfrmReset::sendCode()
{
    // The steps switch before the call and regardless of its outcome, so step 1 stays locked even
    // after a failed send.
    krok1->setEnabled(false);
    krok2->setEnabled(true);
    kod->setFocus();
    if (!reset_)
        return;
    try {
        // An empty string means the code went out; any other text is the reason shown to the user.
        const QString error = reset_->sendCode(login->text());
        if (!error.isEmpty())
            Messages::error(this, error);
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
}

void TfrmReset::resetAccount()
{
    if (!reset_)
        return;
    try {
        switch (reset_->resetAccount(login->text(), kod->text())) {
        case PasswordReset::Result::WrongCode:
            Messages::error(this, QStringLiteral("Podałeś błędny kod"));
            break;
        case PasswordReset::Result::Reset:
            // The message gives the login text as the new password.
            Messages::information(this, QStringLiteral("Twoje konto zostało zresetowane. Nowego hasło: ") + login->text());
            accept();
            break;
        case PasswordReset::Result::NotAllowed:
            // NotAllowed shows nothing here.
            break;
        }
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
}
