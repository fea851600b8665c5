#pragma once

#include <QByteArray>
#include <QString>

// A fresh Ed25519 key pair for signing test versions: the private key in a
// PEM file of a temporary folder kept for the test run, the public one as PEM.
struct SigningKeys {
    QString privateKeyFile;
    QByteArray publicKeyPem;
    static SigningKeys generate();
};
