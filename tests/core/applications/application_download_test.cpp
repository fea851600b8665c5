/*
 * Runs ApplicationDownload::run against a local FTP server that holds files under
 * application/assets/doc/L/<id>/. Each (id, album) pair names one student's folder, and everything
 * lands in WnioskiStypendia inside a temporary folder. A progress callback receives the 1-based
 * student index, the student count and two byte counts, and it returns false to cancel. The tests
 * check the report's counts and message, the files written and the folder left behind, both after
 * success and after a cancel or failure.
 */
#include "core/applications/application_download.h"
#include "core/net/ftp_client.h"
#include "support/local_ftp_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class ApplicationDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the local server could not start, nothing else here would mean anything, so the test
        // stops with the server's reason.
        ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
        server.put(QStringLiteral("application/assets/doc/L/11/wniosek.pdf"), QByteArray(2000, 'a'));
        server.put(QStringLiteral("application/assets/doc/L/11/zaświadczenie o dochodach.pdf"), "dochody-11");
        server.put(QStringLiteral("application/assets/doc/L/12/wniosek.pdf"), QByteArray(300000, 'b'));
        // This name holds backslashes and "..", so saving it could leave the student's folder. The
        // success test expects it to be skipped and counted.
        server.put(QStringLiteral("application/assets/doc/L/13/..\\..\\zlosliwy.pdf"), "zly plik");
        server.put(QStringLiteral("application/assets/doc/L/13/orzeczenie.pdf"), "orzeczenie-13");
        // Files already there from the previous run.
        QDir().mkpath(root() + QStringLiteral("/stary"));
        QFile old(root() + QStringLiteral("/stary/plik.pdf"));
        old.open(QIODevice::WriteOnly);
        old.write("poprzedni");
    }
    QString root() const { return folder.path() + QStringLiteral("/WnioskiStypendia"); }
    QByteArray read(const QString& path) const
    {
        QFile f(root() + QLatin1Char('/') + path);
        // "(brak)" stands for a missing file, so a comparison with the expected bytes fails
        // visibly.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(brak)");
    }
    // Hidden entries of the temporary folder are listed too, so a leftover staging folder beside
    // WnioskiStypendia would show up.
    QStringList everything() const
    {
        QStringList names;
        for (const QString& n : QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            names << n;
        return names;
    }

    LocalFtpServer server;
    QTemporaryDir folder;
    // Album "../A-12" cannot be a folder name, so student 12 is saved as "id-12". Id 14 has no
    // files on the server, so only three students count.
    const QList<DownloadPair> pairs = {{11, QStringLiteral("A-11")}, {12, QStringLiteral("../A-12")}, {13, QStringLiteral("A-13")},
                                       {14, QStringLiteral("A-14")}};
};
}

// Each student's folder comes into one folder per album number (an album
// number that cannot be a folder name gives the id); a hostile name is
// skipped and counted; the previous run's folder is replaced.
TEST_F(ApplicationDownloadTest, DownloadsEveryStudentsFolder)
{
    FtpClient ftp(server.settings());
    QList<int> seen;
    // The index is recorded once per student, so seen shows the order in which the students were
    // reached.
    const auto report = ApplicationDownload::run(ftp, pairs, root(), [&](int index, int total, qint64, qint64) {
        EXPECT_EQ(total, 4);
        if (seen.isEmpty() || seen.last() != index)
            seen << index;
        return true;
    });
    ASSERT_TRUE(report.ok()) << report.message().toStdString();
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4}));
    // Student 11 has two files, 12 and 13 one each, and 13's hostile name is the one skipped: 3
    // students, 4 files, 1 name skipped.
    EXPECT_EQ(std::tuple(report.students, report.files, report.skippedNames), std::tuple(3, 4, 1));
    EXPECT_EQ(read(QStringLiteral("A-11/zaświadczenie o dochodach.pdf")), QByteArray("dochody-11"));
    EXPECT_EQ(read(QStringLiteral("id-12/wniosek.pdf")).size(), 300000);
    EXPECT_EQ(read(QStringLiteral("A-13/orzeczenie.pdf")), QByteArray("orzeczenie-13"));
    EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("A-11"), QStringLiteral("A-13"), QStringLiteral("id-12")}));
    EXPECT_EQ(everything(), QStringList{QStringLiteral("WnioskiStypendia")});
    EXPECT_TRUE(report.message().startsWith(QStringLiteral("Pomyślnie pobrano wnioski studentów")));
    EXPECT_TRUE(report.message().contains(QStringLiteral("niedozwolonych nazwach: 1")));
}

// A cancel midway and a server that is gone leave the previous folder as it
// was and nothing half-downloaded beside it.
TEST_F(ApplicationDownloadTest, CancelAndFailureKeepThePreviousFolder)
{
    {
        FtpClient ftp(server.settings());
        // The cancel fires during the second student's 300000-byte file, once some bytes have
        // arrived.
        const auto report = ApplicationDownload::run(ftp, pairs, root(), [](int index, int, qint64 done, qint64) {
            return !(index == 2 && done > 0);
        });
        EXPECT_TRUE(report.cancelled);
        EXPECT_FALSE(report.ok());
    }
    EXPECT_EQ(read(QStringLiteral("stary/plik.pdf")), QByteArray("poprzedni"));
    EXPECT_EQ(everything(), QStringList{QStringLiteral("WnioskiStypendia")});

    // With the server stopped, the run fails at connecting and must still leave the old folder as
    // the only content.
    server.stop();
    FtpClient ftp(server.settings());
    const auto report = ApplicationDownload::run(ftp, pairs, root());
    EXPECT_FALSE(report.ok());
    EXPECT_TRUE(report.message().startsWith(QStringLiteral("Wystąpił problem podczas pobierania wniosków studentów [")))
        << report.message().toStdString();
    EXPECT_EQ(read(QStringLiteral("stary/plik.pdf")), QByteArray("poprzedni"));
    EXPECT_EQ(everything(), QStringList{QStringLiteral("WnioskiStypendia")});
}

// A server without TLS gets nothing when the settings require it.
TEST_F(ApplicationDownloadTest, RequiredTlsRefusesAPlainServer)
{
    FtpSettings settings = server.settings();
    settings.requireTls = true;
    FtpClient ftp(settings);
    const auto report = ApplicationDownload::run(ftp, pairs, root());
    EXPECT_TRUE(report.error.contains(QStringLiteral("TLS"))) << report.message().toStdString();
    // The error must mention TLS without revealing the server's password.
    EXPECT_FALSE(report.error.contains(LocalFtpServer::password));
}
