#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

struct FtpSettings;

// A real FTP server on 127.0.0.1 with a free port (Debian's /usr/bin/python3
// -m pyftpdlib), read-only, with one account, serving a temporary folder.
// Started by the constructor, stopped by the destructor.
class LocalFtpServer {
public:
    static inline const QString login = QStringLiteral("aktualizacje");
    static inline const QString password = QStringLiteral("Ftp-Testowe-7");

    LocalFtpServer();
    ~LocalFtpServer();

    // Empty when the server runs; otherwise why it does not.
    const QString& problem() const { return problem_; }
    quint16 port() const { return port_; }
    // The folder the server serves.
    QString root() const { return dir_.path(); }
    // Writes a file under root(), making its folders.
    void put(const QString& path, const QByteArray& bytes) const;
    // Freezes the server process (a server that stops answering mid-way) and
    // lets it go on.
    void pause();
    void resume();
    void stop();

    FtpSettings settings() const;

private:
    QTemporaryDir dir_;
    // The server's log goes to a file: a pipe nobody reads fills up in a long
    // run and stops the server mid-answer.
    QTemporaryDir logs_;
    quint16 port_ = 0;
    std::unique_ptr<QProcess> process_;
    QString problem_;
};
