#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A real SMTP server on 127.0.0.1 with a free port (python3-aiosmtpd, Debian's
// /usr/bin/python3): STARTTLS required with a certificate of a test CA that
// openssl makes once per test run, a login required, the messages written to
// a Maildir. Started by the constructor, stopped by stop() or the destructor.
class LocalSmtpServer {
public:
    enum class Tls { Required, Absent };
    static inline const QString login = QStringLiteral("kwestura");
    static inline const QString password = QStringLiteral("Tajne-Haslo-42");

    explicit LocalSmtpServer(Tls tls = Tls::Required);
    ~LocalSmtpServer();

    // Empty when the server runs; otherwise why it does not.
    const QString& problem() const { return problem_; }
    quint16 port() const { return port_; }
    void stop();
    // Starts again on the same port (a server that was down comes back).
    void start();

    // The test CA's certificate, which the client needs to trust the server.
    static QString caFile();
    // Writes the [poczta] section of solvarenta.ini in `home` for this server.
    void configure(const QString& home, const QString& password = LocalSmtpServer::password, bool trustCa = true) const;

    // The delivered messages, oldest first, as the bytes received.
    QList<QByteArray> messages() const;
    // One message read by Python's e-mail parser: headers, body, attachments,
    // defects (see parse_mail.py).
    static QJsonObject parse(const QByteArray& message);
    // The SMTP envelopes ({"from", "to": [...]}) of the delivered messages.
    QList<QJsonObject> envelopes() const;
    // How many connections greeted the server.
    int connections() const;

    // A port on which nothing listens.
    static quint16 closedPort();

private:
    Tls tls_;
    QTemporaryDir dir_;
    quint16 port_ = 0;
    std::unique_ptr<QProcess> process_;
    QString problem_;
};

// The objects of a JSON-lines journal a test server writes (none when absent).
QList<QJsonObject> jsonLines(const QString& file);

// A PDF's text as pdftotext reads it, non-breaking spaces as plain ones.
QString pdfText(const QByteArray& pdf);
