#include "core/update/signed_version.h"
#include "core/update/start_check.h"
#include "core/update/updater.h"
#include "support/file_bytes.h"
#include "support/local_ftp_server.h"
#include "support/local_smtp_server.h"
#include "support/signing_keys.h"
#include "support/zip_maker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
const QByteArray changes = "Wersja 1.01\nPoprawiono wydruk faktur zaliczkowych – źle liczone.\n";

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString(); }

    // Version N of the product on the server, signed by `signer`.
    void publish(int version, const SigningKeys& signer, const QByteArray& archive = QByteArray(300000, 'a'))
    {
        const QString folder = QStringLiteral("Solvarenta/Produkt/") + QString::number(version);
        server.put(folder + QStringLiteral("/info.txt"), changes);
        server.put(folder + QStringLiteral("/produkt.zip"), archive);
        ASSERT_EQ(SignedVersion::sign(server.root() + QLatin1Char('/') + folder, QStringLiteral("produkt.zip"), QStringLiteral("Produkt"), version,
                                      signer.privateKeyFile),
                  QString());
    }
    TUpdater updater(FtpSettings ftp) const
    {
        return TUpdater({QStringLiteral("Produkt"), program.path(), {}, ftp, maker.publicKeyPem});
    }
    TUpdater updater() const { return updater(server.settings()); }
    QString inProgram(const QString& name) const { return program.filePath(name); }

    LocalFtpServer server;
    QTemporaryDir program;
    SigningKeys maker = SigningKeys::generate();
};
}

// A first start: the version file appears with 100, version 101 is offered
// with its change list, downloaded under the local name and proved; the
// installed version stays until the changer has swapped it in.
TEST_F(UpdaterTest, OffersDownloadsAndProvesTheNextVersion)
{
    publish(101, maker);
    publish(102, maker);
    TUpdater u = updater();
    const TUpdater::Offer offer = u.check();
    ASSERT_EQ(offer.error, QString());
    EXPECT_EQ(fileBytes(inProgram(QStringLiteral("Produkt_wersja.dat"))).trimmed(), QByteArray("100"));
    EXPECT_TRUE(offer.FNewVersionExists);
    EXPECT_EQ(offer.FNewVersion, 101); // one version per start
    EXPECT_EQ(offer.FChanges, QString::fromUtf8(changes));

    int progressCalls = 0;
    const TUpdater::Download d = u.download(offer, [&](qint64, qint64) { return ++progressCalls > 0; });
    ASSERT_TRUE(d.ok) << d.message.toStdString();
    EXPECT_EQ(d.folder, inProgram(QStringLiteral("versions/101/")));
    EXPECT_EQ(fileBytes(d.folder + QStringLiteral("Produkt.zip")), QByteArray(300000, 'a'));
    EXPECT_EQ(fileBytes(inProgram(QStringLiteral("update.txt"))), changes);
    EXPECT_GT(progressCalls, 0);
    EXPECT_EQ(fileBytes(inProgram(QStringLiteral("Produkt_wersja.dat"))).trimmed(), QByteArray("100"));
    EXPECT_TRUE(QDir(d.folder).entryList({QStringLiteral("*.part")}).isEmpty());

    // The latest installed: nothing offered, no error.
    ASSERT_EQ(u.writeVersion(102), QString());
    const TUpdater::Offer none = u.check();
    EXPECT_EQ(none.error, QString());
    EXPECT_FALSE(none.FNewVersionExists);
}

// A version that does not prove its maker is deleted, not handed over.
TEST_F(UpdaterTest, RefusesAndDeletesAnUnprovedVersion)
{
    const SigningKeys stranger = SigningKeys::generate();
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* refusal;
    };
    const QString v101 = QStringLiteral("Solvarenta/Produkt/101/");
    const QList<Case> cases = {
        {"tampered archive", [&] { publish(101, maker); server.put(v101 + QStringLiteral("produkt.zip"), "PK podmienione"); }, "różni się od podpisanego"},
        {"signed by a stranger", [&] { publish(101, stranger); }, "nie pochodzi od producenta"},
        {"no manifest", [&] { publish(101, maker); QFile::remove(server.root() + QLatin1Char('/') + v101 + QStringLiteral("manifest.sig")); },
         "nie ma podpisanego manifestu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        TUpdater u = updater();
        const TUpdater::Offer offer = u.check();
        ASSERT_TRUE(offer.FNewVersionExists) << offer.error.toStdString();
        const TUpdater::Download d = u.download(offer);
        EXPECT_FALSE(d.ok);
        EXPECT_TRUE(d.message.contains(QString::fromUtf8(c.refusal))) << d.message.toStdString();
        EXPECT_EQ(QDir(inProgram(QStringLiteral("versions/101"))).entryList(QDir::Files), QStringList());
        EXPECT_EQ(fileBytes(inProgram(QStringLiteral("Produkt_wersja.dat"))).trimmed(), QByteArray("100"));
    }
}

// Whatever goes wrong, the check ends with a reason and the start can go on:
// a server down or silent within the connect timeout.
TEST_F(UpdaterTest, CheckFailuresAreReasonsNotHangs)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    for (quint16 port : {LocalSmtpServer::closedPort(), silent.serverPort()}) {
        FtpSettings ftp = server.settings();
        ftp.port = port;
        ftp.connectTimeoutSeconds = 1;
        QElapsedTimer timer;
        timer.start();
        const TUpdater::Offer offer = updater(ftp).check();
        EXPECT_TRUE(offer.unreachable) << offer.error.toStdString();
        EXPECT_FALSE(offer.FNewVersionExists);
        EXPECT_LT(timer.elapsed(), 3000);
    }

    // Reachable, but the product's folder is missing: a reason, not silence.
    TUpdater::Offer offer = updater().check();
    EXPECT_FALSE(offer.unreachable);
    EXPECT_TRUE(offer.error.contains(QStringLiteral("Solvarenta/Produkt"))) << offer.error.toStdString();

    server.put(QStringLiteral("Solvarenta/Produkt/101/info.txt"), QByteArray(TUpdater::MaxChangesBytes + 1, 'x'));
    offer = updater().check();
    EXPECT_FALSE(offer.FNewVersionExists);
    EXPECT_TRUE(offer.error.contains(QStringLiteral("1 MiB"))) << offer.error.toStdString();

    writeBytes(inProgram(QStringLiteral("Produkt_wersja.dat")), " 1.05 beta\r\n");
    offer = updater().check();
    EXPECT_TRUE(offer.error.contains(QStringLiteral("Produkt_wersja.dat"))) << offer.error.toStdString();
    EXPECT_TRUE(offer.error.contains(QStringLiteral("„1.05 beta”"))) << offer.error.toStdString();
    EXPECT_EQ(fileBytes(inProgram(QStringLiteral("Produkt_wersja.dat"))), QByteArray(" 1.05 beta\r\n"));
}

// Two programs of one folder: the second skips while the first downloads.
TEST_F(UpdaterTest, SecondProgramSkipsWhileTheFirstUpdates)
{
    publish(101, maker);
    TUpdater u = updater();
    const TUpdater::Offer offer = u.check();
    QLockFile first(inProgram(QStringLiteral("update.lock")));
    ASSERT_TRUE(first.tryLock(0));
    const TUpdater::Download d = u.download(offer);
    EXPECT_TRUE(d.skipped);
    EXPECT_FALSE(QFile::exists(inProgram(QStringLiteral("versions/101/Produkt.zip"))));
    first.unlock();
    EXPECT_TRUE(u.download(offer).ok);
}

TEST(UpdaterRules, VersionFileSettingsAndChangeListText)
{
    QTemporaryDir program;
    TUpdater u({QStringLiteral("Produkt"), program.path(), {}, {}, {}});
    EXPECT_TRUE(u.passive());
    writeBytes(program.filePath(QStringLiteral("settings.dat")), "[Update]\nPassive=false\n");
    EXPECT_FALSE(u.passive());
    writeBytes(u.versionFile(), "\t105 \r\n");
    QString error;
    EXPECT_EQ(u.ActualVersion(error), 105);
    EXPECT_EQ(TUpdater::shownVersion(105), QStringLiteral("1.05"));

    EXPECT_EQ(TUpdater::decodeChanges("\xEF\xBB\xBFZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"), QStringLiteral("Zażółć"));
    EXPECT_EQ(TUpdater::decodeChanges("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"), QStringLiteral("Zażółć"));
    EXPECT_EQ(TUpdater::decodeChanges("Za\xBF\xF3\xB3\xE6 \xB9\x9C"), QStringLiteral("Zażółć ąś")); // Windows-1250
}

// Twenty version folders up to the installed one: the fifteen newest stay
// whole, the five oldest keep only their change list.
TEST(UpdaterRules, PruningKeepsTheNewestVersionsWhole)
{
    QTemporaryDir program;
    TUpdater u({QStringLiteral("Produkt"), program.path(), {}, {}, {}});
    for (int v = 101; v <= 120; ++v) {
        const QString folder = u.localFolder() + QString::number(v) + QLatin1Char('/');
        writeBytes(folder + QStringLiteral("info.txt"), "zmiany");
        writeBytes(folder + QStringLiteral("Produkt.zip"), "PK");
        writeBytes(folder + QStringLiteral("rozpakowane/plik"), "x");
    }
    EXPECT_EQ(u.prune(120, true).size(), 5);
    EXPECT_TRUE(QFile::exists(u.localFolder() + QStringLiteral("101/Produkt.zip")));
    const QStringList touched = u.prune(120, false);
    EXPECT_EQ(touched.size(), 5);
    for (int v = 101; v <= 120; ++v) {
        const QStringList left = QDir(u.localFolder() + QString::number(v)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_EQ(left.size(), v <= 105 ? 1 : 3) << v;
    }
}

// The start goes on whatever the check meets; the unattended run only logs,
// and save-only fetches the proved version without asking.
TEST_F(UpdaterTest, StartCheckLogsAndGoesOn)
{
    QStringList logged, shown;
    StartCheckHooks hooks;
    hooks.log = [&](const QString& t) { logged << t; };
    hooks.show = [&](const QString& t) { shown << t; };
    hooks.inform = [&](const QString& t) { shown << QStringLiteral("info: ") + t; };
    StartupSwitches saldo;
    saldo.saldo = true;
    saldo.onlySave = true;
    StartupSwitches onlySave;
    onlySave.onlySave = true;
    onlySave.debug = true;

    // Reachable, product folder missing: logged and said once; Saldo only logs.
    TUpdater u = updater();
    EXPECT_EQ(checkAtStart(u, {}, hooks), StartCheckOutcome::Failed);
    EXPECT_EQ(logged.size(), 1);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(checkAtStart(u, saldo, hooks), StartCheckOutcome::Failed);
    EXPECT_EQ(logged.size(), 2);
    EXPECT_EQ(shown.size(), 1);

    publish(101, maker);
    logged.clear();
    shown.clear();
    EXPECT_EQ(checkAtStart(u, saldo, hooks), StartCheckOutcome::Available);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(logged.value(0).contains(QStringLiteral("1.01"))) << logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(inProgram(QStringLiteral("versions/101/Produkt.zip"))));

    EXPECT_EQ(checkAtStart(u, onlySave, hooks), StartCheckOutcome::Saved);
    EXPECT_EQ(shown, QStringList{QStringLiteral("info: OK")});
    EXPECT_TRUE(QFile::exists(inProgram(QStringLiteral("versions/101/Produkt.zip"))));

    // A version file below the running program's own version is repaired
    // before the check, which then looks past it.
    publish(106, maker);
    writeBytes(inProgram(QStringLiteral("Produkt_wersja.dat")), "103\r\n");
    TUpdater::Config config = u.config();
    config.builtVersion = 105;
    TUpdater built(config);
    shown.clear();
    EXPECT_EQ(checkAtStart(built, saldo, hooks), StartCheckOutcome::Available);
    EXPECT_EQ(fileBytes(inProgram(QStringLiteral("Produkt_wersja.dat"))).trimmed(), QByteArray("105"));
    EXPECT_TRUE(logged.last().contains(QStringLiteral("1.06"))) << logged.join(QLatin1Char('\n')).toStdString();

    // The server gone: logged, not shown.
    server.stop();
    shown.clear();
    EXPECT_EQ(checkAtStart(u, {}, hooks), StartCheckOutcome::Failed);
    EXPECT_TRUE(shown.isEmpty());
}

// The downloaded version is proved again, unpacked, checked and swapped in;
// only then does the version file say so. Whatever is refused leaves the
// installed version as it was.
TEST_F(UpdaterTest, AppliesOnlyAProvedSafeVersion)
{
    writeBytes(inProgram(QStringLiteral("solvarenta")), "ELF 1.00");
    writeBytes(inProgram(QStringLiteral("solvarenta.ini")), "[aktualizacja]\n");
    QTemporaryDir packing;
    const QString zip = packing.filePath(QStringLiteral("archiwum.zip"));
    struct Case {
        const char* name;
        QList<ZipEntry> entries;
        const char* refusal;
    };
    const QList<Case> refused = {
        {"parent path", {{"solvarenta", "ELF 1.01", S_IFREG | 0755}, {"../x", "zły"}}, "niedozwoloną pozycję"},
        {"office's settings", {{"solvarenta", "ELF 1.01", S_IFREG | 0755}, {"solvarenta.ini", "[inne]"}}, "plik biura solvarenta.ini"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(makeZip(zip, c.entries));
        publish(101, maker, fileBytes(zip));
        TUpdater u = updater();
        ASSERT_TRUE(u.download(u.check()).ok);
        const TUpdater::Applied a = u.apply(101, false);
        EXPECT_FALSE(a.ok);
        EXPECT_TRUE(a.message.contains(QString::fromUtf8(c.refusal))) << a.message.toStdString();
        EXPECT_EQ(fileBytes(inProgram(QStringLiteral("solvarenta"))), QByteArray("ELF 1.00"));
        EXPECT_EQ(fileBytes(inProgram(QStringLiteral("solvarenta.ini"))), QByteArray("[aktualizacja]\n"));
        EXPECT_EQ(fileBytes(inProgram(QStringLiteral("Produkt_wersja.dat"))).trimmed(), QByteArray("100"));
    }

    ASSERT_TRUE(makeZip(zip, {{"solvarenta", "ELF 1.01", S_IFREG | 0755}, {"lib/libx.so", "nowa"}}));
    publish(101, maker, fileBytes(zip));
    TUpdater u = updater();
    ASSERT_TRUE(u.download(u.check()).ok);

    TUpdater::Applied a = u.apply(101, true);
    ASSERT_TRUE(a.ok) << a.message.toStdString();
    EXPECT_EQ(a.replaced, (QStringList{QStringLiteral("lib"), QStringLiteral("solvarenta")}));
    EXPECT_EQ(fileBytes(inProgram(QStringLiteral("solvarenta"))), QByteArray("ELF 1.00"));

    // Changed on disk after the download: proved again, refused.
    const QString archive = inProgram(QStringLiteral("versions/101/Produkt.zip"));
    const QByteArray good = fileBytes(archive);
    writeBytes(archive, good + "x");
    EXPECT_TRUE(u.apply(101, false).message.contains(QStringLiteral("różni się od podpisanego")));
    writeBytes(archive, good);

    a = u.apply(101, false);
    ASSERT_TRUE(a.ok) << a.message.toStdString();
    EXPECT_EQ(fileBytes(inProgram(QStringLiteral("solvarenta"))), QByteArray("ELF 1.01"));
    EXPECT_EQ(fileBytes(inProgram(QStringLiteral("lib/libx.so"))), QByteArray("nowa"));
    EXPECT_EQ(fileBytes(inProgram(QStringLiteral("versions/101/poprzednia/solvarenta"))), QByteArray("ELF 1.00"));
    EXPECT_EQ(fileBytes(inProgram(QStringLiteral("solvarenta.ini"))), QByteArray("[aktualizacja]\n"));
    EXPECT_EQ(fileBytes(inProgram(QStringLiteral("Produkt_wersja.dat"))).trimmed(), QByteArray("101"));
    EXPECT_FALSE(QFileInfo::exists(inProgram(QStringLiteral("versions/101/rozpakowana"))));
}

// An attended start asks; "Nie" leaves everything as it was, "Tak" with the
// check box hands over with /All, a cancelled download leaves nothing.
TEST_F(UpdaterTest, AttendedStartAsksDownloadsAndHandsOver)
{
    publish(101, maker);
    QStringList logged, shown, handed;
    int asked = 0;
    bool answer = false, tickAll = false, cancel = false;
    StartCheckHooks hooks{[&](const QString& t) { logged << t; }, [&](const QString& t) { shown << t; }, [&](const QString&) {},
                          [&](const TUpdater::Offer& offer, bool& all) {
                              ++asked;
                              EXPECT_EQ(offer.FNewVersion, 101);
                              all = tickAll;
                              return answer;
                          },
                          [&](qint64, qint64) { return !cancel; },
                          [&](const QStringList& arguments) {
                              handed = arguments;
                              return true;
                          }};
    const QString archive = inProgram(QStringLiteral("versions/101/Produkt.zip"));
    TUpdater u = updater();

    EXPECT_EQ(checkAtStart(u, {}, hooks), StartCheckOutcome::Available);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(archive));

    answer = true;
    cancel = true;
    EXPECT_EQ(checkAtStart(u, {}, hooks), StartCheckOutcome::Failed);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Przerwano pobieranie nowej wersji!")});
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_TRUE(handed.isEmpty());

    cancel = false;
    tickAll = true;
    EXPECT_EQ(checkAtStart(u, {}, hooks), StartCheckOutcome::HandedOver);
    EXPECT_EQ(handed, (QStringList{QStringLiteral("Produkt"), QStringLiteral("101"), QStringLiteral("/All")}));
    EXPECT_TRUE(QFile::exists(archive));
    // The changer writes the version, not the client.
    EXPECT_EQ(fileBytes(inProgram(QStringLiteral("Produkt_wersja.dat"))).trimmed(), QByteArray("100"));

    // /All on the command line installs without asking.
    StartupSwitches all;
    all.all = true;
    handed.clear();
    EXPECT_EQ(checkAtStart(u, all, hooks), StartCheckOutcome::HandedOver);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(handed.value(2), QStringLiteral("/All"));
}
