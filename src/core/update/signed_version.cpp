/*
 * Produces and checks the signed manifest of an update version with OpenSSL. sign hashes the
 * archive and change list, writes the manifest text from toText and an Ed25519 signature of
 * exactly those bytes. verify reads both back and checks the signature over the raw bytes first.
 * Only then does it parse them, and finally it recomputes both file hashes and compares them.
 * fileSha256 gives lower-case hex, the form parse demands, so a manifest written by sign parses
 * back. Every key passes through readKey, which accepts only Ed25519.
 */
#include "core/update/signed_version.h"

#include "core/util/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#ifdef SOLVARENTA_UPDATE_PUBLIC_KEY_HEADER
#include SOLVARENTA_UPDATE_PUBLIC_KEY_HEADER
#endif

namespace {
// Deleters that let unique_ptr release the OpenSSL objects on every early return below.
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// Parses a PEM key from memory. A key of any type other than Ed25519 is dropped, so callers get
// null both for unreadable PEM and for a readable key of another algorithm.
Pkey readKey(const QByteArray& pem, bool isPrivate)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return {};
    Pkey key(isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                       : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (key && EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        key.reset();
    return key;
}

// False only when the file cannot be opened.
bool readAll(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return true;
}

QString in(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

// The four lines a manifest must hold, each exactly once.
const QStringList manifestKeys = {QStringLiteral("product"), QStringLiteral("version"), QStringLiteral("archive-sha256"),
                                  QStringLiteral("changes-sha256")};

// Accepts only the 64 lower-case hex digits that toHex produces for a SHA-256 digest, so an
// upper-case hash is refused.
bool isSha256Hex(const QByteArray& hex)
{
    if (hex.size() != 64)
        return false;
    for (char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}
}

// Fixed order with '\n' endings: these exact bytes are what gets signed, so any change here
// changes every signature.
QByteArray VersionManifest::toText() const
{
    return "product=" + product.toUtf8() + "\nversion=" + QByteArray::number(version) + "\narchive-sha256=" + archiveSha256
           + "\nchanges-sha256=" + changesSha256 + "\n";
}

VersionManifest VersionManifest::parse(const QByteArray& text, QString& problem)
{
    VersionManifest m;
    QStringList seen;
    problem.clear();
    // Lines may end in CRLF and empty lines are skipped. A repeated key rejects the whole text
    // rather than letting a later line override an earlier one.
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        const QString key = QString::fromUtf8(line.left(eq));
        const QByteArray value = line.mid(eq + 1);
        if (eq < 0 || !manifestKeys.contains(key) || seen.contains(key)) {
            problem = QStringLiteral("Manifest wersji ma nieznany lub powtórzony wiersz: %1").arg(QString::fromUtf8(line.left(80)));
            return {};
        }
        seen << key;
        if (key == QLatin1String("product"))
            m.product = QString::fromUtf8(value);
        else if (key == QLatin1String("version"))
            m.version = value.toInt();
        else if (key == QLatin1String("archive-sha256"))
            m.archiveSha256 = value;
        else
            m.changesSha256 = value;
    }
    // A version that does not parse gives 0 from toInt and fails the >= 100 test. A missing line
    // fails the count of seen keys.
    if (seen.size() != manifestKeys.size() || m.product.isEmpty() || m.version < 100 || !isSha256Hex(m.archiveSha256)
        || !isSha256Hex(m.changesSha256)) {
        problem = QStringLiteral("Manifest wersji jest niepełny lub uszkodzony.");
        return {};
    }
    return m;
}

// Streams the file in 64 KiB chunks, so a large archive is never loaded whole. A read error midway
// (n < 0) returns empty rather than the hash of a prefix.
QByteArray SignedVersion::fileSha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        return {};
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    qint64 n;
    while ((n = f.read(chunk.data(), chunk.size())) > 0)
        EVP_DigestUpdate(ctx.get(), chunk.constData(), size_t(n));
    if (n < 0)
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

QString SignedVersion::sign(const QString& folder, const QString& archive, const QString& product, int version,
                            const QString& privateKeyFile)
{
    QByteArray pem;
    if (!readAll(privateKeyFile, pem))
        return QStringLiteral("Nie można odczytać klucza %1.").arg(privateKeyFile);
    const Pkey key = readKey(pem, true);
    if (!key)
        return QStringLiteral("Plik %1 nie zawiera klucza prywatnego Ed25519 (PEM).").arg(privateKeyFile);
    // Hashes are taken of the files as they lie in folder. An unreadable file yields an empty
    // hash, which is caught below.
    VersionManifest m{product, version, fileSha256(in(folder, archive)), fileSha256(in(folder, changesName))};
    if (m.archiveSha256.isEmpty())
        return QStringLiteral("Nie można odczytać archiwum %1.").arg(in(folder, archive));
    if (m.changesSha256.isEmpty())
        return QStringLiteral("Nie można odczytać listy zmian %1.").arg(in(folder, changesName));
    const QByteArray text = m.toText();
    MdCtx ctx(EVP_MD_CTX_new());
    // An Ed25519 signature is 64 bytes. For Ed25519, OpenSSL takes no digest (the null md) and
    // signs in one EVP_DigestSign call.
    unsigned char signature[64];
    size_t length = sizeof signature;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), signature, &length, reinterpret_cast<const unsigned char*>(text.constData()), size_t(text.size())) != 1)
        return QStringLiteral("Nie udało się podpisać wersji %1.").arg(version);
    // The signature is stored as Base64 followed by a newline, which verify trims before decoding.
    if (!writePrivateFile(in(folder, manifestName), text).isEmpty()
        || !writePrivateFile(in(folder, signatureName), QByteArray(reinterpret_cast<const char*>(signature), int(length)).toBase64() + "\n").isEmpty())
        return QStringLiteral("Nie można zapisać podpisu w katalogu %1.").arg(folder);
    return {};
}

QString SignedVersion::verify(const QString& folder, const QString& archive, const QString& product, int version,
                              const QByteArray& publicKeyPem)
{
    // Refuses at once when the key is missing or not Ed25519, for example when trustedPublicKey
    // returned empty.
    const Pkey key = readKey(publicKeyPem, false);
    if (!key)
        return QStringLiteral("Brak klucza publicznego producenta: nie można sprawdzić podpisu wersji.");
    QByteArray text, signatureText;
    if (!readAll(in(folder, manifestName), text) || !readAll(in(folder, signatureName), signatureText))
        return QStringLiteral("Wersja %1 nie ma podpisanego manifestu (%2, %3).").arg(version).arg(manifestName, signatureName);
    const QByteArray signature = QByteArray::fromBase64(signatureText.trimmed());
    MdCtx ctx(EVP_MD_CTX_new());
    // The signature is checked over the raw file bytes before parsing, so the parser only sees
    // text the key holder signed.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()), size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(text.constData()), size_t(text.size()))
               != 1)
        return QStringLiteral("Podpis wersji %1 jest nieprawidłowy: wersja nie pochodzi od producenta.").arg(version);
    QString problem;
    const VersionManifest m = VersionManifest::parse(text, problem);
    if (!problem.isEmpty())
        return problem;
    // Ties the signature to this product and version, so a genuine manifest of another version
    // placed in this folder is refused.
    if (m.product != product || m.version != version)
        return QStringLiteral("Manifest dotyczy produktu %1 w wersji %2, a oczekiwano %3 w wersji %4.")
            .arg(m.product)
            .arg(m.version)
            .arg(product)
            .arg(version);
    // Both files are hashed again here. A changed archive or change list fails even under a
    // genuine manifest.
    if (fileSha256(in(folder, archive)) != m.archiveSha256)
        return QStringLiteral("Archiwum wersji %1 (%2) różni się od podpisanego.").arg(version).arg(archive);
    if (fileSha256(in(folder, changesName)) != m.changesSha256)
        return QStringLiteral("Lista zmian wersji %1 różni się od podpisanej.").arg(version);
    return {};
}

bool SignedVersion::isPublicKey(const QByteArray& pem)
{
    return bool(readKey(pem, false));
}

QByteArray SignedVersion::trustedPublicKey()
{
#ifdef SOLVARENTA_UPDATE_KEY_FILE
    // The key file is used only when stat reports a regular file owned by uid 0 that neither group
    // nor others can write, and it holds a usable Ed25519 key. Otherwise the built-in key, if any,
    // applies.
    const QString path = QStringLiteral(SOLVARENTA_UPDATE_KEY_FILE);
    struct stat st;
    // Only a file that the office's users cannot change may name the maker.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == 0
        && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
        QByteArray pem;
        if (readAll(path, pem) && isPublicKey(pem))
            return pem;
    }
#endif
#ifdef SOLVARENTA_UPDATE_PUBLIC_KEY
    return QByteArray(SOLVARENTA_UPDATE_PUBLIC_KEY);
#else
    return {};
#endif
}
