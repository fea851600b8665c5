/*
 * Tests PasswordReset against a LocalHttpServer playing the text-message gateway. sendCode draws a
 * code and posts it as a form to the address in the settings, returning an empty string unless
 * sending failed. resetAccount checks a typed code for the account it was sent for. A successful
 * reset sets the password to the hash of the login, moves the expiry into the past and clears the
 * lock and the counter. The gateway member is built before SetUp runs, so its URL is known when
 * the settings are written.
 */
#include "core/security/password_reset.h"
#include "local_http_server.h"
#include "security_fixture.h"

class PasswordResetTest : public SecurityTest {
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        Settings::setText(QStringLiteral("sms/adres"), gateway.url(QStringLiteral("/api/send")));
        Settings::setText(QStringLiteral("sms/email"), QStringLiteral("kwestura@uczelnia.example"));
        // The gateway password holds '+', '&' and '=' so the tests show the form encoding keeps
        // them intact.
        Settings::setText(QStringLiteral("sms/haslo"), QStringLiteral("a+b&c=d"));
        Settings::setText(QStringLiteral("sms/nadawca"), QStringLiteral("Uczelnia"));
    }
    LocalHttpServer gateway{"OK"};
};

TEST_F(PasswordResetTest, CodeBySmsThenResetToTheLoginName)
{
    // The account starts locked with three failures, so the reset is shown clearing both.
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"), {QStringLiteral("Logowanie")}, 3, true);
    PasswordReset reset(db());
    EXPECT_EQ(reset.sendCode(QStringLiteral("jan")), QString());
    ASSERT_EQ(gateway.requests.size(), 1);
    const LocalHttpServer::Request& r = gateway.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/api/send");
    EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
    const QUrlQuery form = r.form();
    EXPECT_EQ(form.queryItemValue(QStringLiteral("UserEmail"), QUrl::FullyDecoded), QStringLiteral("kwestura@uczelnia.example"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("Password"), QUrl::FullyDecoded), QStringLiteral("a+b&c=d"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("Sender"), QUrl::FullyDecoded), QStringLiteral("Uczelnia"));
    // The phone number comes from the row the fixture writes.
    EXPECT_EQ(form.queryItemValue(QStringLiteral("Phone"), QUrl::FullyDecoded), QStringLiteral("48600700800"));
    const QString code = form.queryItemValue(QStringLiteral("Message"), QUrl::FullyDecoded);
    ASSERT_GE(code.toInt(), 1001);
    ASSERT_LE(code.toInt(), 9998);

    // A wrong code that stays in range: the one below, or 1002 when the drawn code is 1001.
    const QString wrong = QString::number(code.toInt() == 1001 ? 1002 : code.toInt() - 1);
    EXPECT_EQ(reset.resetAccount(QStringLiteral("jan"), wrong), PasswordReset::Result::WrongCode);
    EXPECT_EQ(reset.resetAccount(QStringLiteral("jan"), code), PasswordReset::Result::Reset);
    EXPECT_EQ(userValue(QStringLiteral("jan"), QStringLiteral("pass")).toString(), getMd5HashString(QStringLiteral("jan")));
    EXPECT_EQ(db().dialect().dateTimeFromDb(userValue(QStringLiteral("jan"), QStringLiteral("wygasa"))),
              QDateTime(QDate(1990, 1, 1), QTime(0, 0)));
    EXPECT_EQ(userValue(QStringLiteral("jan"), QStringLiteral("blokada")).toInt(), 0);
    EXPECT_EQ(userValue(QStringLiteral("jan"), QStringLiteral("ile")).toInt(), 0);
    // One code, one reset.
    EXPECT_EQ(reset.resetAccount(QStringLiteral("jan"), code), PasswordReset::Result::WrongCode);

    // The next login uses the login name and is sent to the change at once.
    ScriptedLogin face;
    face.attempts = {{QStringLiteral("jan"), QStringLiteral("jan")}};
    // The expiry in the past forces the change at once, and ScriptedLogin's default callback
    // cancels it, so the login is refused.
    EXPECT_EQ(security()->Zaloguj(QStringLiteral("Solvarenta"), face), 0);
    EXPECT_EQ(face.changeCalls, QStringList{QStringLiteral("jan")});
}

TEST_F(PasswordResetTest, NothingIsSentForAnUnknownOrBarredAccount)
{
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"));
    db().exec(QStringLiteral("update users set canreset=0"));
    PasswordReset reset(db());
    // Both calls return the same empty string as a successful send, and the gateway receives
    // nothing.
    EXPECT_EQ(reset.sendCode(QStringLiteral("jan")), QString());
    EXPECT_EQ(reset.sendCode(QStringLiteral("nikt")), QString());
    EXPECT_TRUE(gateway.requests.isEmpty());
    // Without a drawn code no typed code opens anything.
    EXPECT_EQ(reset.resetAccount(QStringLiteral("jan"), QStringLiteral("0")), PasswordReset::Result::WrongCode);
    EXPECT_EQ(userValue(QStringLiteral("jan"), QStringLiteral("pass")).toString(), getMd5HashString(QStringLiteral("tajne123")));
}

TEST_F(PasswordResetTest, ThreeWrongCodesThrowTheCodeAway)
{
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"));
    PasswordReset reset(db());
    reset.sendCode(QStringLiteral("jan"));
    ASSERT_EQ(gateway.requests.size(), 1);
    // The code is digits only, so the default decoding of the form is enough here.
    const QString code = gateway.requests[0].form().queryItemValue(QStringLiteral("Message"));
    // After maxWrongCodes wrong entries the right code no longer works.
    for (int i = 0; i < PasswordReset::maxWrongCodes; ++i)
        reset.resetAccount(QStringLiteral("jan"), QStringLiteral("1"));
    EXPECT_EQ(reset.resetAccount(QStringLiteral("jan"), code), PasswordReset::Result::WrongCode);
}

TEST_F(PasswordResetTest, CodeOpensOnlyTheAccountItWasSentFor)
{
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"));
    addUser(QStringLiteral("ewa"), QStringLiteral("tajne456"));
    PasswordReset reset(db());
    reset.sendCode(QStringLiteral("jan"));
    ASSERT_EQ(gateway.requests.size(), 1);
    const QString code = gateway.requests[0].form().queryItemValue(QStringLiteral("Message"));
    // A mismatch on another account neither opens it nor uses up the code, which still resets the
    // account it was sent for.
    EXPECT_EQ(reset.resetAccount(QStringLiteral("ewa"), code), PasswordReset::Result::WrongCode);
    EXPECT_EQ(userValue(QStringLiteral("ewa"), QStringLiteral("pass")).toString(), getMd5HashString(QStringLiteral("tajne456")));
    EXPECT_EQ(reset.resetAccount(QStringLiteral("jan"), code), PasswordReset::Result::Reset);
}

TEST_F(PasswordResetTest, UnreachableOrUnsetGatewayIsReported)
{
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"));
    Settings::setText(QStringLiteral("sms/adres"), LocalHttpServer::closedUrl());
    PasswordReset reset(db());
    const QString error = reset.sendCode(QStringLiteral("jan"));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie udało się wysłać wiadomości SMS: "))) << error.toStdString();
    // The error text does not include the gateway password from the settings.
    EXPECT_FALSE(error.contains(QStringLiteral("a+b&c=d")));
    Settings::setText(QStringLiteral("sms/adres"), QString());
    // With no address set, the message names the setting key.
    EXPECT_TRUE(reset.sendCode(QStringLiteral("jan")).contains(QStringLiteral("sms/adres")));
}

TEST(PasswordResetCode, DrawnWithinRange)
{
    // Repeated draws all stay within 1001 to 9998.
    for (int i = 0; i < 2000; ++i) {
        const int c = PasswordReset::drawCode();
        ASSERT_GE(c, 1001);
        ASSERT_LE(c, 9998);
    }
}
