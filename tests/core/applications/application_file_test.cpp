/*
 * Tests ApplicationFiles::fetch against a portal that is a python3 http.server child process,
 * serving a temporary folder on a local port. SetUp points the "portal/adres" setting at it and
 * places two files under application/assets/Doc/P/7/. A fetch of a student's file into a folder
 * returns a message, a detail and a path. The test covers success, an HTTP error, a damaged file,
 * names that would leave the folder, and an unreachable portal.
 */
#include "core/applications/application_file.h"
#include "core/data/settings.h"
#include "support/local_smtp_server.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>

namespace {
// The portal: Debian's python3 http.server on 127.0.0.1 serving a folder
// (200 for a file, 404 for anything else).
class ApplicationFileTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        port = LocalSmtpServer::closedPort();
        portal.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                                                          QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                                          QStringLiteral("--directory"), served.path()});
        // A started process is not yet a listening server, so the loop below probes the port: up
        // to 100 attempts, each waiting 200 ms to connect and then 100 ms.
        ASSERT_TRUE(portal.waitForStarted(10000));
        bool up = false;
        for (int i = 0; i < 100 && !up; ++i) {
            QTcpSocket knock;
            knock.connectToHost(QStringLiteral("127.0.0.1"), port);
            up = knock.waitForConnected(200);
            if (!up)
                QThread::msleep(100);
        }
        ASSERT_TRUE(up);
        Settings::setText(QStringLiteral("portal/adres"), QStringLiteral("http://127.0.0.1:%1/").arg(port));
        put(QStringLiteral("application/assets/Doc/P/7/wniosek socjalny.pdf"), QByteArray(5000, 'w'));
        // This 9-byte file is the one the test expects to be rejected as damaged.
        put(QStringLiteral("application/assets/Doc/P/7/pusty.pdf"), "123456789");
    }
    void TearDown() override
    {
        // The portal is stopped here even when a test has already stopped it, so no server
        // outlives the test.
        portal.terminate();
        portal.waitForFinished(5000);
        DatabaseTest::TearDown();
    }
    void put(const QString& path, const QByteArray& bytes)
    {
        const QString file = served.path() + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

    QTemporaryDir served;
    QProcess portal;
    quint16 port = 0;
};
}

TEST_F(ApplicationFileTest, OnlyAWholeAnswerIsAFile)
{
    const QString folder = home() + QStringLiteral("otwarte");
    // On success the message is empty and path points at the saved 5000-byte copy.
    const auto ok = ApplicationFiles::fetch(7, QStringLiteral("wniosek socjalny.pdf"), folder);
    EXPECT_TRUE(ok.message.isEmpty()) << ok.detail.toStdString();
    EXPECT_EQ(QFileInfo(ok.path).size(), 5000);

    // A 404 page is not the student's application, and nothing is left of it.
    const auto missing = ApplicationFiles::fetch(7, QStringLiteral("brak.pdf"), folder);
    EXPECT_EQ(missing.message, ApplicationFiles::failedMessage);
    EXPECT_TRUE(missing.detail.contains(QStringLiteral("404"))) << missing.detail.toStdString();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/brak.pdf")));

    const auto damaged = ApplicationFiles::fetch(7, QStringLiteral("pusty.pdf"), folder);
    EXPECT_EQ(damaged.message, ApplicationFiles::damagedMessage);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/pusty.pdf")));

    // A stored name reaching outside the folder is never fetched nor written.
    for (const QString& hostile : {QStringLiteral("../x.pdf"), QStringLiteral(".."), QStringLiteral("a\\b.pdf"), QString()})
        EXPECT_EQ(ApplicationFiles::fetch(7, hostile, folder).message, ApplicationFiles::failedMessage);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("wniosek socjalny.pdf")});

    // With the portal gone, a connection failure also reports failedMessage.
    portal.terminate();
    portal.waitForFinished(5000);
    EXPECT_EQ(ApplicationFiles::fetch(7, QStringLiteral("wniosek socjalny.pdf"), folder).message, ApplicationFiles::failedMessage);
}
