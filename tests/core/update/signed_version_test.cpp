#include "core/update/signed_version.h"
#include "support/file_bytes.h"
#include "support/signing_keys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
const QString product = QStringLiteral("Produkt");
const QString archive = QStringLiteral("produkt.zip");
}

// Every way a version can fail to prove its maker, next to the one that
// proves it.
TEST(SignedVersion, AcceptsOnlyTheMakersUntouchedVersion)
{
    const SigningKeys maker = SigningKeys::generate();
    const SigningKeys stranger = SigningKeys::generate();
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> change;
        QString product = QStringLiteral("Produkt");
        int version = 101;
        QByteArray key;
        const char* refusal; // part of the message; null when accepted
    };
    const QList<Case> cases = {
        {"good", [](const QString&) {}, product, 101, {}, nullptr},
        {"tampered archive", [](const QString& f) { writeBytes(f + QStringLiteral("/produkt.zip"), "PK inne"); }, product, 101, {}, "różni się od podpisanego"},
        {"tampered change list", [](const QString& f) { writeBytes(f + QStringLiteral("/info.txt"), "inne"); }, product, 101, {}, "różni się od podpisanej"},
        {"manifest edited after signing",
         [](const QString& f) {
             QFile m(f + QStringLiteral("/manifest.txt"));
             m.open(QIODevice::ReadOnly);
             const QByteArray text = m.readAll().replace("version=101", "version=102");
             m.close();
             writeBytes(m.fileName(), text);
         },
         product, 102, {}, "Podpis wersji 102 jest nieprawidłowy"},
        {"signed by another key", [&](const QString& f) { SignedVersion::sign(f, archive, product, 101, stranger.privateKeyFile); }, product, 101, {},
         "Podpis wersji 101 jest nieprawidłowy"},
        {"missing manifest", [](const QString& f) { QFile::remove(f + QStringLiteral("/manifest.txt")); }, product, 101, {}, "nie ma podpisanego manifestu"},
        {"missing signature", [](const QString& f) { QFile::remove(f + QStringLiteral("/manifest.sig")); }, product, 101, {}, "nie ma podpisanego manifestu"},
        {"another product", [](const QString&) {}, QStringLiteral("Inny"), 101, {}, "Manifest dotyczy produktu Produkt w wersji 101"},
        {"another version", [](const QString&) {}, product, 102, {}, "Manifest dotyczy produktu Produkt w wersji 101"},
        {"no key", [](const QString&) {}, product, 101, "nie klucz", "Brak klucza publicznego"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        writeBytes(folder.filePath(archive), QByteArray(100000, 'z'));
        writeBytes(folder.filePath(QStringLiteral("info.txt")), "Wersja 1.01: poprawki\n");
        ASSERT_EQ(SignedVersion::sign(folder.path(), archive, product, 101, maker.privateKeyFile), QString());
        c.change(folder.path());
        const QString refusal = SignedVersion::verify(folder.path(), archive, c.product, c.version, c.key.isEmpty() ? maker.publicKeyPem : c.key);
        if (c.refusal)
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        else
            EXPECT_EQ(refusal, QString());
    }
}

TEST(SignedVersion, SigningNeedsAnEd25519KeyAndBothFiles)
{
    QTemporaryDir folder;
    writeBytes(folder.filePath(QStringLiteral("info.txt")), "x");
    const SigningKeys maker = SigningKeys::generate();
    EXPECT_TRUE(SignedVersion::sign(folder.path(), archive, product, 101, maker.privateKeyFile).contains(QStringLiteral("archiwum")));
    writeBytes(folder.filePath(archive), "PK");
    writeBytes(folder.filePath(QStringLiteral("rsa.pem")), "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    EXPECT_TRUE(SignedVersion::sign(folder.path(), archive, product, 101, folder.filePath(QStringLiteral("rsa.pem"))).contains(QStringLiteral("Ed25519")));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("manifest.txt"))));
}
