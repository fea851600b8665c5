#pragma once

#include <QByteArray>
#include <QString>

// The proof that a version on the update server comes from its maker: a short
// text manifest naming the product, the version and the SHA-256 of the
// version's archive and change list, beside it the maker's Ed25519 signature
// of that text. The archive is handed over only when the signature holds for
// the maker's public key and both hashes match the files downloaded.
struct VersionManifest {
    QString product;
    int version = 0;
    QByteArray archiveSha256; // lower-case hex
    QByteArray changesSha256;

    QByteArray toText() const;
    // Empty message when the text is a whole manifest.
    static VersionManifest parse(const QByteArray& text, QString& problem);
};

namespace SignedVersion {
inline const QString manifestName = QStringLiteral("manifest.txt");
inline const QString signatureName = QStringLiteral("manifest.sig");
inline const QString changesName = QStringLiteral("info.txt");

// Hex SHA-256 of a file, empty when it cannot be read.
QByteArray fileSha256(const QString& path);

// Signs the version in `folder` (its change list and the archive `archive`
// in it) with the maker's private key (PEM): writes the manifest and its
// signature there. Returns the problem, empty on success.
QString sign(const QString& folder, const QString& archive, const QString& product, int version, const QString& privateKeyFile);

// Checks the version in `folder` against the public key (PEM): the signature
// of the manifest, the product and version it names, the hashes of the
// archive `archive` and of the change list. Returns the Polish reason of a
// refusal, empty when the version is proved.
QString verify(const QString& folder, const QString& archive, const QString& product, int version, const QByteArray& publicKeyPem);

// The maker's public key the client trusts: the file SOLVARENTA_UPDATE_KEY_FILE
// names at build time when it exists and no one but its owner, root, may
// change it; otherwise the key built into the program. Empty when neither is
// there, in which case no version is ever accepted.
QByteArray trustedPublicKey();
// Whether `pem` is a usable Ed25519 public key.
bool isPublicKey(const QByteArray& pem);
}
