/*
 * Runs MailSession against LocalSmtpServer, a local SMTP server set up with home() before
 * MailSettings::fromSettings reads the stored settings into a session. A session is built once and
 * then sends several messages. Each send returns a Result whose outcome tells a sent message from
 * a Refused recipient or a Temporary failure, with a Polish message. The tests check that one
 * connection carries all sends, that a failed login, missing encryption, untrusted certificate or
 * failed connection delivers nothing, and that after MaxConnectionFailures failed connections the
 * session stops.
 */
#include "core/data/settings.h"
#include "core/mail/mail_session.h"
#include "core/util/program_folder.h"
#include "support/local_smtp_server.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QElapsedTimer>
#include <QTcpServer>

namespace {
class MailSessionTest : public DatabaseTest {
protected:
    // A minimal message to one recipient; the sender is the address the envelope checks expect.
    MailMessage message(const QString& to = QStringLiteral("student@example.pl"))
    {
        MailMessage m;
        m.from = {QStringLiteral("kwestura@uczelnia.edu.pl"), QStringLiteral("Kwestura")};
        m.to = {{to, {}}};
        m.subject = QStringLiteral("Próba");
        m.body = QStringLiteral("Treść");
        return m;
    }
};
}

// One connection serves the run; the server gets the envelope's recipients
// only after STARTTLS and the login.
TEST_F(MailSessionTest, DeliversOverOneVerifiedConnection)
{
    LocalSmtpServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    server.configure(home());
    MailSession session(MailSettings::fromSettings());
    ASSERT_FALSE(session.stopped()) << session.stopReason().toStdString();
    for (const char* to : {"a@example.pl", "b@example.pl", "c@example.pl"}) {
        const MailSession::Result r = session.send(message(QString::fromLatin1(to)));
        EXPECT_TRUE(r.sent()) << r.message.toStdString();
    }
    EXPECT_EQ(server.messages().size(), 3);
    // All three messages went over one connection, so the session keeps it open between sends.
    EXPECT_EQ(server.connections(), 1);
    const QList<QJsonObject> envelopes = server.envelopes();
    ASSERT_EQ(envelopes.size(), 3);
    EXPECT_EQ(envelopes[2][QStringLiteral("to")].toArray(), QJsonArray{QStringLiteral("c@example.pl")});
    EXPECT_EQ(envelopes[0][QStringLiteral("from")].toString(), QStringLiteral("kwestura@uczelnia.edu.pl"));
    // The envelope is marked authenticated, so the recipients reached the server only after the
    // login.
    EXPECT_TRUE(envelopes[0][QStringLiteral("authenticated")].toBool());
}

// Whatever keeps the message from leaving safely leaves it unsent, says why in
// Polish, and never shows the password.
TEST_F(MailSessionTest, RefusesWhatIsNotSafeAndSaysWhy)
{
    LocalSmtpServer tls;
    LocalSmtpServer plain(LocalSmtpServer::Tls::Absent);
    ASSERT_TRUE(tls.problem().isEmpty() && plain.problem().isEmpty()) << tls.problem().toStdString() << plain.problem().toStdString();
    struct Case {
        const char* name;
        std::function<void()> configure;
        const char* says;
    };
    // Cases run in order and share the settings, so each configure call overwrites what the case
    // before it set, and the last case blanks poczta/serwer after all the others.
    const QList<Case> cases = {
        {"wrong password", [&] { tls.configure(home(), QStringLiteral("zle-haslo")); }, "odrzucił logowanie użytkownika kwestura"},
        {"no STARTTLS", [&] { plain.configure(home()); }, "nie oferuje szyfrowania (STARTTLS)"},
        {"untrusted certificate", [&] { tls.configure(home(), LocalSmtpServer::password, false); }, "nie jest zaufany"},
        {"server down", [&] {
             tls.configure(home());
             Settings::setText(QStringLiteral("poczta/port"), QString::number(LocalSmtpServer::closedPort()));
         }, "Nie można połączyć się z serwerem poczty"},
        {"settings missing", [&] { Settings::setText(QStringLiteral("poczta/serwer"), QString()); }, "Poczta nie jest skonfigurowana: brak poczta/serwer"},
    };
    for (const Case& c : cases) {
        c.configure();
        MailSession session(MailSettings::fromSettings());
        const MailSession::Result r = session.send(message());
        // Every failure here comes back Temporary, and its message must name the cause without
        // holding either password.
        EXPECT_EQ(r.outcome, MailSession::Outcome::Temporary) << c.name;
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << c.name << ": " << r.message.toStdString();
        EXPECT_FALSE(r.message.contains(LocalSmtpServer::password)) << c.name;
        EXPECT_FALSE(r.message.contains(QStringLiteral("zle-haslo"))) << c.name;
    }
    EXPECT_TRUE(tls.messages().isEmpty());
    EXPECT_TRUE(plain.messages().isEmpty());
    // The plain server never got an envelope, so no recipient was sent once STARTTLS was missing.
    EXPECT_TRUE(plain.envelopes().isEmpty());
}

// A recipient refused for good is the message's fault; one refused for now,
// or a server that stops answering, is not, and three of the latter end the
// session's attempts.
TEST_F(MailSessionTest, TellsRefusedRecipientsFromPassingFailuresAndStopsAfterThree)
{
    LocalSmtpServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    server.configure(home());
    {
        // This session ends with its block, before the silent server takes over the port setting.
        MailSession session(MailSettings::fromSettings());
        const MailSession::Result refused = session.send(message(QStringLiteral("odrzucony@example.pl")));
        EXPECT_EQ(refused.outcome, MailSession::Outcome::Refused) << refused.message.toStdString();
        EXPECT_EQ(refused.message, QStringLiteral("Serwer poczty odrzucił adres odbiorcy (kod 550)."));
        // A recipient refused for now is Temporary, yet the same session still sends the next
        // message and is not stopped.
        EXPECT_EQ(session.send(message(QStringLiteral("pozniej@example.pl"))).outcome, MailSession::Outcome::Temporary);
        EXPECT_TRUE(session.send(message()).sent());
        EXPECT_FALSE(session.stopped());
    }
    // A server that takes the connection and never greets.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // Both settings are written before the new session, since fromSettings reads them when the
    // session is built.
    Settings::setText(QStringLiteral("poczta/port"), QString::number(silent.serverPort()));
    Settings::setText(QStringLiteral("poczta/limit_polaczenia"), QStringLiteral("1"));
    MailSession session(MailSettings::fromSettings());
    // Each send tries a connection that is accepted but never greeted, and each counts as one
    // failure.
    for (int i = 0; i < MailSession::MaxConnectionFailures; ++i) {
        const MailSession::Result r = session.send(message());
        EXPECT_EQ(r.outcome, MailSession::Outcome::Temporary);
        EXPECT_TRUE(r.message.contains(QStringLiteral("nie odpowiada"))) << r.message.toStdString();
    }
    ASSERT_TRUE(session.stopped());
    EXPECT_TRUE(session.stopReason().startsWith(QStringLiteral("Wysyłanie poczty przerwane po 3 nieudanych połączeniach"))) << session.stopReason().toStdString();
    QElapsedTimer t;
    // Once stopped, the session answers at once with its stop reason, within 100 ms, without
    // connecting again.
    t.start();
    EXPECT_EQ(session.send(message()).message, session.stopReason());
    EXPECT_LT(t.elapsed(), 100);
    // Only the third message of the first session was delivered.
    EXPECT_EQ(server.messages().size(), 1);
}
