#include "core/net/portal_client.h"
#include "support/local_portal_server.h"
#include "support/test_database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {
PortalSettings settingsFor(const LocalPortalServer& server, int timeoutMs = 30000)
{
    PortalSettings s;
    s.base = QUrl(server.base());
    s.timeoutMs = timeoutMs;
    return s;
}
}

// The upload carries the file part and the form fields as named; the portal
// serves the stored file back, and the download lands whole under its name.
TEST(PortalClient, UploadsMultipartAndDownloadsItBack)
{
    LocalPortalServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    PortalClient client(settingsFor(server));
    QByteArray pdf("%PDF-1.4 ");
    pdf += QByteArray(200000, 'x'); // several network reads
    const QString problem = client.uploadFile(QStringLiteral("/Student/Student/doAdminAddDec/"), QStringLiteral("AddDoc"),
                                              QStringLiteral("12345678_A-1.pdf"), pdf,
                                              {{QStringLiteral("FileName"), QStringLiteral("12345678_A-1.pdf")}});
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    const QList<QJsonObject> uploads = server.uploads();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0][QStringLiteral("path")].toString(), QStringLiteral("/Student/Student/doAdminAddDec/"));
    EXPECT_EQ(uploads[0][QStringLiteral("fields")].toObject()[QStringLiteral("FileName")].toString(), QStringLiteral("12345678_A-1.pdf"));
    const QJsonObject file = uploads[0][QStringLiteral("files")].toArray().first().toObject();
    EXPECT_EQ(file[QStringLiteral("part")].toString(), QStringLiteral("AddDoc"));
    EXPECT_EQ(server.uploaded(QStringLiteral("12345678_A-1.pdf")), pdf);

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("decyzja.pdf"));
    EXPECT_TRUE(client.download(QStringLiteral("/application/assets/Decyzje/12345678_A-1.pdf"), target).isEmpty());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), pdf);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
}

// Only a 2xx answer is success: an error status, a login page behind a
// redirect, a silent portal and a closed port each give their reason, and a
// failed download leaves the earlier file and no part file behind.
TEST(PortalClient, EveryFailureIsReportedAndLeavesNoFile)
{
    LocalPortalServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("stary.pdf"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    struct Case {
        const char* mode;
        const char* says;
    };
    for (const Case& c : {Case{"500", "statusem 500"}, Case{"404", "statusem 404"}, Case{"login", "przekierowaniem"}, Case{"stall", "nie odpowiedział"}}) {
        SCOPED_TRACE(c.mode);
        server.setMode(QString::fromLatin1(c.mode));
        PortalClient client(settingsFor(server, 1500));
        QElapsedTimer t;
        t.start();
        const QString up = client.uploadFile(QStringLiteral("/Student/Student/doAdminAddDec/"), QStringLiteral("AddDoc"), QStringLiteral("a.pdf"),
                                             "%PDF", {{QStringLiteral("FileName"), QStringLiteral("a.pdf")}});
        EXPECT_TRUE(up.contains(QString::fromUtf8(c.says))) << up.toStdString();
        const QString down = client.download(QStringLiteral("/images/p1.png"), target);
        EXPECT_TRUE(down.contains(QString::fromUtf8(c.says))) << down.toStdString();
        EXPECT_LT(t.elapsed(), 10000);
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("earlier"));
        EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
    }
    server.setMode(QStringLiteral("ok"));
    EXPECT_TRUE(server.uploads().isEmpty());

    PortalSettings closed;
    closed.base = QUrl(QStringLiteral("http://wydzial:tajne@127.0.0.1:1"));
    const QString refused = PortalClient(closed).download(QStringLiteral("/images/p1.png"), target);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("brak połączenia"))) << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("tajne")));
    QByteArray body;
    EXPECT_FALSE(PortalClient(PortalSettings{}).fetch(QStringLiteral("/x"), body).isEmpty());
}
