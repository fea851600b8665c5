/*
 * Generates an Ed25519 key pair with OpenSSL and writes the private key as PEM to a uniquely named
 * file in a folder that lasts for the whole test program. The return value holds that file's path
 * and the public key's PEM text.
 */
#include "support/signing_keys.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {
QByteArray bioText(BIO* bio)
{
    char* data = nullptr;
    // BIO_get_mem_data points data at the BIO's own buffer, and the QByteArray copies it before
    // the BIO is freed.
    const long n = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(n));
}
}

SigningKeys SigningKeys::generate()
{
    // Static, so the key files outlive this call. The UUID name keeps the file of each call apart.
    static QTemporaryDir folder;
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    BIO* priv = BIO_new(BIO_s_mem());
    BIO* pub = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr);
    PEM_write_bio_PUBKEY(pub, key);
    SigningKeys keys;
    keys.privateKeyFile = folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pem"));
    QFile f(keys.privateKeyFile);
    f.open(QIODevice::WriteOnly);
    f.write(bioText(priv));
    keys.publicKeyPem = bioText(pub);
    BIO_free(priv);
    BIO_free(pub);
    EVP_PKEY_free(key);
    return keys;
}
