/*
 * Tests the login, password change and password reset dialogs on the main window fixture. Each
 * modal dialog is answered by a timer queued before the call that opens it, so the timer's code
 * runs inside the dialog's own loop, types into the fields and confirms. The tests then check the
 * returned result, the stored user values and the recorded messages. The reset tests use a local
 * HTTP server in place of the SMS gateway, or a closed address to make sending fail.
 */
#include "core/security/local_http_server.h"
#include "gui/main/main_window_fixture.h"
#include "gui/security/login_dialog.h"
#include "gui/security/password_change_dialog.h"
#include "gui/security/reset_dialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class SecurityDialogsTest : public MainWindowTest {};

TEST_F(SecurityDialogsTest, LoginDialogTakesEnterAndShowsItsHeader)
{
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"));
    // The green face gives the dialog's header its colour, checked below as RGB 0, 128, 0.
    LoginDialogFace face(loginGreen());
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<Tlogin*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Autoryzacja"));
        // The login date comes from the fixture's fixed today.
        EXPECT_EQ(dialog->dataLogowania->text(), QStringLiteral("Data logowania: 14 grudnia 2026"));
        auto* header = dialog->findChild<QLabel*>(QStringLiteral("Label1"));
        EXPECT_EQ(header->text(), QStringLiteral("Kassuvel"));
        EXPECT_EQ(header->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        QTest::keyClicks(dialog->user, QStringLiteral("jan"));
        QTest::keyClicks(dialog->password, QStringLiteral("tajne123"));
        screenshot(dialog, QStringLiteral("login-dialog"));
        // Return in the password field confirms the dialog, which ends the login call below.
        QTest::keyClick(dialog->password, Qt::Key_Return);
    });
    auto s = security();
    // A successful login returns 1, and the stored user name then reads "Pani jan".
    EXPECT_EQ(s->Zaloguj(QStringLiteral("Solvarenta"), face), 1);
    EXPECT_EQ(s->NazwaUsera, QStringLiteral("Pani jan"));
}

TEST_F(SecurityDialogsTest, PasswordChangeDialogFromTheDesktop)
{
    start(everyRight());
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<Tzmiana*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zmiana hasła"));
        EXPECT_TRUE(dialog->stare->text().isEmpty());
        dialog->stare->setText(QStringLiteral("tajne123"));
        dialog->nowe->setText(QStringLiteral("nowe4567"));
        dialog->powtorz->setText(QStringLiteral("nowe4567"));
        screenshot(dialog, QStringLiteral("password-change"));
        dialog->accept();
    });
    window->changePassword();
    // The new password is stored as its MD5 hash for the started user "ola".
    EXPECT_EQ(userValue(QStringLiteral("ola"), QStringLiteral("pass")).toString(), getMd5HashString(QStringLiteral("nowe4567")));
    // Changing the password restarts its expiry, shown on the desktop as 28 days.
    EXPECT_EQ(window->desktop->wygasa->text(), QStringLiteral("Hasło wygaśnie za 28 dni."));
}

TEST_F(SecurityDialogsTest, PasswordChangeRetriesOnTheFieldAtFaultAndConfirms)
{
    start(everyRight());
    // Only the date is fixed; the clock runs on, as the comment says.
    Clock::setToday(fixedToday()); // the time of day runs on, as at the desk
    int shown = 0;
    // Fires every 20 ms and acts only while the dialog is visible, so it answers each time the
    // dialog comes back after an error.
    QTimer person; // acts whenever the dialog is up: once after the error, once more
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Tzmiana*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // A third appearance means the flow did not end as expected, so the dialog is closed
        // instead of leaving the test waiting.
        if (++shown > 2) {
            dialog->reject(); // never wait on a dialog nobody answers
            return;
        }
        if (shown == 1) {
            // The first turn gives a wrong old password together with a valid new one.
            typePolish(dialog->stare, QStringLiteral("złe123"));
            typePolish(dialog->nowe, QStringLiteral("nowe4567"));
            typePolish(dialog->powtorz, QStringLiteral("nowe4567"));
        } else {
            // Back on the old password, all of it selected: typing replaces it.
            EXPECT_EQ(dialog->focusWidget(), dialog->stare);
            EXPECT_EQ(dialog->stare->selectedText(), QStringLiteral("złe123"));
            typePolish(dialog->stare, QStringLiteral("tajne123"));
        }
        // Return goes to whichever field has focus, which is how a person at the desk would
        // confirm.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    person.start(20);
    window->changePassword();
    // Exactly two turns: one refused for the wrong old password, one accepted.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Zmiana hasła: Twoje stare hasło jest nie prawidłowe."),
                                     QStringLiteral("Zmiana hasła: Hasło zostało zmienione.")}));
    EXPECT_EQ(window->desktop->wygasa->text(), QStringLiteral("Hasło wygaśnie za 28 dni."));
}

TEST_F(SecurityDialogsTest, ResetDialogWalksBothSteps)
{
    LocalHttpServer gateway("OK");
    // Sends the reset SMS to the local server, which replies "OK".
    Settings::setText(QStringLiteral("sms/adres"), gateway.url());
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"), {QStringLiteral("Logowanie")}, 3, true);
    TfrmReset dialog(db());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Reset hasła"));
    QTest::keyClicks(dialog.login, QStringLiteral("  "));
    // The button state is checked after a short wait, because it is not updated at the moment of
    // typing.
    QTest::qWait(150);
    EXPECT_FALSE(dialog.wyslij->isEnabled());
    QTest::keyClicks(dialog.login, QStringLiteral("jan"));
    // Typing after the two spaces gives "  jan", so the text is set to exactly "jan" before the
    // check.
    dialog.login->setText(QStringLiteral("jan"));
    QTest::qWait(150);
    EXPECT_TRUE(dialog.wyslij->isEnabled());
    screenshot(&dialog, QStringLiteral("reset-step-1"));
    // Return sends the code: step one is disabled, step two enabled, and exactly one request
    // reaches the gateway.
    QTest::keyClick(dialog.login, Qt::Key_Return);
    EXPECT_FALSE(dialog.krok1->isEnabled());
    EXPECT_TRUE(dialog.krok2->isEnabled());
    ASSERT_EQ(gateway.requests.size(), 1);
    // The sent code is read back from the request's "Message" form field.
    const QString code = gateway.requests[0].form().queryItemValue(QStringLiteral("Message"));

    dialog.kod->setText(QStringLiteral("1"));
    dialog.resetuj->click();
    // A wrong code leaves the account as it is and shows this error.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Błąd: Podałeś błędny kod")});
    dialog.kod->setText(code);
    screenshot(&dialog, QStringLiteral("reset-step-2"));
    dialog.resetuj->click();
    // After the reset the new password is the login itself, and the account's lock value is 0.
    EXPECT_EQ(messages.last(), QStringLiteral("Informacja: Twoje konto zostało zresetowane. Nowego hasło: jan"));
    EXPECT_EQ(userValue(QStringLiteral("jan"), QStringLiteral("blokada")).toInt(), 0);
}

TEST_F(SecurityDialogsTest, ResetWithUnreachableGatewayShowsTheError)
{
    // Nothing listens at this address, so sending fails and the error text is shown after the
    // fixed prefix.
    Settings::setText(QStringLiteral("sms/adres"), LocalHttpServer::closedUrl());
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"));
    TfrmReset dialog(db());
    dialog.login->setText(QStringLiteral("jan"));
    dialog.sendCode();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Błąd: Nie udało się wysłać wiadomości SMS: "))) << messages[0].toStdString();
}
