#pragma once

#include <QString>

// The mail server every sender of the program uses, from the [poczta]
// section of solvarenta.ini:
//   serwer, port (587)      the SMTP server; STARTTLS is always required
//   login, haslo            the account; the password is never logged or shown
//   nadawca, nazwa          the sender's address and display name
//   ca                      a CA certificate file (PEM) for a server with a
//                           private certificate; empty: the system's CAs
//   limit_polaczenia (15)   seconds to connect, greet, start TLS and log in
//   limit_wysylki (120)     seconds for one message, and for the server's
//                           silence in the middle of it
struct MailSettings {
    QString server;
    int port = 587;
    QString login;
    QString password;
    QString senderAddress;
    QString senderName;
    QString caFile; // absolute, or relative to the program folder
    int connectTimeoutSeconds = 15;
    int transferTimeoutSeconds = 120;

    static MailSettings fromSettings();
    // The Polish reason why nothing can be sent with these settings, empty
    // when they are complete.
    QString problem() const;
    QString caPath() const;
};
