#include "core/net/ftp_client.h"
#include "support/file_bytes.h"
#include "support/local_ftp_server.h"
#include "support/local_smtp_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray bigFile()
{
    QByteArray bytes(8 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4096);
    return bytes;
}

class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString(); }
    QString local(const QString& name) const { return folder.path() + QLatin1Char('/') + name; }

    LocalFtpServer server;
    QTemporaryDir folder;
};
}

// One client lists, sizes and fetches over one login, in either mode.
TEST_F(FtpClientTest, ListsSizesAndDownloadsInPassiveAndActiveMode)
{
    const QByteArray archive = bigFile();
    server.put(QStringLiteral("Solvarenta/Produkt/101/produkt.zip"), archive);
    server.put(QStringLiteral("Solvarenta/Produkt/101/info.txt"), "Zmiany: żółw\n");
    server.put(QStringLiteral("Solvarenta/Produkt/102/info.txt"), "");
    for (bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        FtpSettings settings = server.settings();
        settings.passive = passive;
        FtpClient ftp(settings);

        QStringList names;
        FtpClient::Result r = ftp.list(QStringLiteral("Solvarenta/Produkt"), names);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        names.sort();
        EXPECT_EQ(names, (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
        r = ftp.list(QStringLiteral("Solvarenta/Produkt/101/"), names);
        names.sort();
        EXPECT_EQ(names, (QStringList{QStringLiteral("info.txt"), QStringLiteral("produkt.zip")}));

        qint64 bytes = 0;
        r = ftp.size(QStringLiteral("Solvarenta/Produkt/101/produkt.zip"), bytes);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(bytes, archive.size());

        const QString target = local(QStringLiteral("Produkt.zip"));
        writeBytes(target, "stara wersja");
        qint64 lastDone = 0, lastTotal = 0;
        r = ftp.download(QStringLiteral("Solvarenta/Produkt/101/produkt.zip"), target, [&](qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
            return true;
        });
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_TRUE(fileBytes(target) == archive);
        EXPECT_EQ(lastTotal, archive.size());
        EXPECT_GT(lastDone, 0);
        EXPECT_FALSE(QFile::exists(FtpClient::partName(target)));

        r = ftp.download(QStringLiteral("Solvarenta/Produkt/101/info.txt"), local(QStringLiteral("info.txt")));
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(QString::fromUtf8(fileBytes(local(QStringLiteral("info.txt")))), QStringLiteral("Zmiany: żółw\n"));
        // An empty file is a whole file.
        r = ftp.download(QStringLiteral("Solvarenta/Produkt/102/info.txt"), local(QStringLiteral("pusty.txt")));
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_TRUE(QFile::exists(local(QStringLiteral("pusty.txt"))));
    }
}

// What is not on the server says so, distinct from a server that is down,
// and leaves the local copy as it was.
TEST_F(FtpClientTest, MissingFoldersAndFilesAreNotFound)
{
    server.put(QStringLiteral("Solvarenta/Produkt/101/info.txt"), "x");
    FtpClient ftp(server.settings());
    QStringList names;
    EXPECT_EQ(ftp.list(QStringLiteral("Solvarenta/Inny"), names).failure, FtpClient::Failure::NotFound);
    qint64 bytes = 0;
    EXPECT_EQ(ftp.size(QStringLiteral("Solvarenta/Produkt/101/produkt.zip"), bytes).failure, FtpClient::Failure::NotFound);
    const QString target = local(QStringLiteral("Produkt.zip"));
    writeBytes(target, "stara wersja");
    const FtpClient::Result r = ftp.download(QStringLiteral("Solvarenta/Produkt/102/produkt.zip"), target);
    EXPECT_EQ(r.failure, FtpClient::Failure::NotFound);
    EXPECT_FALSE(r.message.contains(LocalFtpServer::password));
    EXPECT_EQ(fileBytes(target), QByteArray("stara wersja"));
    // The connection survives a refusal.
    EXPECT_TRUE(ftp.list(QStringLiteral("Solvarenta/Produkt"), names).ok());
    EXPECT_EQ(names, QStringList{QStringLiteral("101")});
}

// A transfer stopped half-way, by the user or by a server that goes silent,
// leaves no partial file and the earlier file untouched.
TEST_F(FtpClientTest, CancelledOrStalledDownloadLeavesNothingBehind)
{
    server.put(QStringLiteral("duzy.zip"), bigFile());
    const QString target = local(QStringLiteral("duzy.zip"));
    writeBytes(target, "stara wersja");
    {
        FtpClient ftp(server.settings());
        const FtpClient::Result r = ftp.download(QStringLiteral("duzy.zip"), target, [](qint64 done, qint64) { return done == 0; });
        EXPECT_EQ(r.failure, FtpClient::Failure::Cancelled) << r.message.toStdString();
    }
    EXPECT_FALSE(QFile::exists(FtpClient::partName(target)));
    EXPECT_EQ(fileBytes(target), QByteArray("stara wersja"));
    {
        FtpSettings settings = server.settings();
        settings.stallSeconds = 1;
        FtpClient ftp(settings);
        bool paused = false;
        QElapsedTimer timer;
        timer.start();
        const FtpClient::Result r = ftp.download(QStringLiteral("duzy.zip"), target, [&](qint64 done, qint64) {
            if (done > 0 && !paused) {
                server.pause();
                paused = true;
            }
            return true;
        });
        server.resume();
        EXPECT_EQ(r.failure, FtpClient::Failure::Stalled) << r.message.toStdString();
        EXPECT_LT(timer.elapsed(), 10000);
    }
    EXPECT_FALSE(QFile::exists(FtpClient::partName(target)));
    EXPECT_EQ(fileBytes(target), QByteArray("stara wersja"));
}

// Nobody listening, or a listener that never greets: given up within the
// connect timeout.
TEST(FtpClientReach, ServerDownOrSilentIsUnreachableWithinTheTimeout)
{
    QTcpServer silent; // listens, never accepts: the connection opens and nothing is said
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    for (quint16 port : {LocalSmtpServer::closedPort(), silent.serverPort()}) {
        FtpSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = port;
        settings.connectTimeoutSeconds = 1;
        FtpClient ftp(settings);
        QElapsedTimer timer;
        timer.start();
        QStringList names;
        const FtpClient::Result r = ftp.list(QString(), names);
        EXPECT_EQ(r.failure, FtpClient::Failure::Unreachable) << port << r.message.toStdString();
        EXPECT_LT(timer.elapsed(), 3000);
    }
}
