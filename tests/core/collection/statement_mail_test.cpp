/*
 * Tests sending a statement PDF by mail and keeping the mail options. A local SMTP server is
 * pointed at from the home folder before each test and records every message it receives, which
 * `LocalSmtpServer::parse` turns into JSON. `StatementMail::send` takes the database, a mail
 * session, the student, addresses, subject, body, PDF bytes and a user name, returns an empty text
 * on success, and writes one history event for the student.
 */
#include "collection_fixture.h"
#include "core/collection/statement_mail.h"
#include "core/data/settings.h"
#include "core/history/history_writer.h"
#include "core/mail/mail_session.h"
#include "support/local_smtp_server.h"

#include <QJsonArray>

namespace {
class StatementMailTest : public CollectionTest {
protected:
    void SetUp() override
    {
        CollectionTest::SetUp();
        // If the local server could not start, the test stops here with the server's own reason.
        ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
        // Writes the server's address into the home folder so `MailSettings::fromSettings` reaches
        // it.
        server.configure(home());
        Settings::setText(QStringLiteral("poczta/nadawca"), QStringLiteral("kwestura@uczelnia.edu.pl"));
        // The short name is what the tests expect as the sender's display name.
        Settings::setText(QStringLiteral("uczelnia/skrot"), QStringLiteral("WSP"));
    }
    // Collects the event texts of the student's history, in the order `studentEvents` returns
    // them.
    QStringList history(qint64 s)
    {
        QStringList texts;
        for (const HistoryEvent& e : studentEvents(db(), s))
            texts << e.zdarzenie;
        return texts;
    }
    LocalSmtpServer server;
};
}

// The statement goes as "document.pdf" to every address of the student,
// from the university's short name, and the history says so; an address that
// cannot be used sends nothing and writes nothing.
TEST_F(StatementMailTest, SendsThePdfAndWritesTheHistory)
{
    const qint64 s = addStudent();
    MailSession session(MailSettings::fromSettings());
    // Two addresses separated by "; " go out as one message with both as recipients.
    EXPECT_EQ(StatementMail::send(db(), session, s, QStringLiteral("zofia@example.pl; z.lecka@example.com"), QStringLiteral("Zadłużenie"),
                                  QStringLiteral("W załączniku zestawienie."), "%PDF-1.4 zestawienie", QStringLiteral("kwestor")),
              QString());
    const QList<QByteArray> messages = server.messages();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject mail = LocalSmtpServer::parse(messages[0]);
    EXPECT_EQ(mail[QStringLiteral("from_name")].toString(), QStringLiteral("WSP"));
    EXPECT_EQ(mail[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString(), QStringLiteral("Zadłużenie"));
    EXPECT_EQ(mail[QStringLiteral("to")].toArray(), (QJsonArray{QStringLiteral("zofia@example.pl"), QStringLiteral("z.lecka@example.com")}));
    EXPECT_TRUE(mail[QStringLiteral("body")].toString().startsWith(QStringLiteral("W załączniku zestawienie.")));
    const QJsonObject pdf = mail[QStringLiteral("attachments")].toArray().at(0).toObject();
    EXPECT_EQ(pdf[QStringLiteral("filename")].toString(), QStringLiteral("document.pdf"));
    // The attachment decodes back to exactly the PDF bytes passed in.
    EXPECT_EQ(QByteArray::fromBase64(pdf[QStringLiteral("data")].toString().toLatin1()), "%PDF-1.4 zestawienie");
    EXPECT_EQ(history(s), QStringList{StatementMail::historyText});

    // An empty address, one followed by a line break and another header line, and one without an
    // at sign are each refused before sending.
    for (const char* bad : {"", "zofia@example.pl\r\nBcc: x@y.pl", "bez-malpy"}) {
        const QString problem = StatementMail::send(db(), session, s, QString::fromLatin1(bad), QStringLiteral("T"), QStringLiteral("B"), "%PDF",
                                                    QStringLiteral("kwestor"));
        EXPECT_TRUE(problem.startsWith(StatementMail::failureText)) << bad;
    }
    // Still one message and one history event: a refused send writes nothing.
    EXPECT_EQ(server.messages().size(), 1);
    EXPECT_EQ(history(s).size(), 1);
}

TEST_F(StatementMailTest, OptionsAreKeptInTheOptionsFile)
{
    // The option fields in order are subject, body and reply address; the body's line break must
    // survive the round trip.
    EXPECT_EQ(StatementMail::writeOptions({QStringLiteral("Zaległości"), QStringLiteral("Dzień dobry,\nproszę o wpłatę."),
                                           QStringLiteral("kwestura@uczelnia.edu.pl")}),
              QString());
    const StatementMail::Options o = StatementMail::readOptions();
    EXPECT_EQ(o.temat, QStringLiteral("Zaległości"));
    EXPECT_EQ(o.tresc, QStringLiteral("Dzień dobry,\nproszę o wpłatę."));
    EXPECT_EQ(o.mail, QStringLiteral("kwestura@uczelnia.edu.pl"));
    // The options are stored in opcje.dat in the home folder.
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("opcje.dat")));
}
