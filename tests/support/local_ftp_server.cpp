/*
 * Runs pyftpdlib as a child process on the port given by LocalSmtpServer::closedPort and waits
 * until it sends a greeting. A failed start leaves a message in problem_ rather than throwing.
 * pause and resume send SIGSTOP and SIGCONT to that process, and stop ends it with terminate, then
 * kill.
 */
#include "support/local_ftp_server.h"

#include "core/net/ftp_client.h"
#include "support/local_smtp_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QThread>
#include <signal.h>

LocalFtpServer::LocalFtpServer()
{
    port_ = LocalSmtpServer::closedPort();
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(logs_.filePath(QStringLiteral("ftp.log")));
    process_->start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("-p"), QString::number(port_), QStringLiteral("-d"), dir_.path(), QStringLiteral("-u"), login,
                     QStringLiteral("-P"), password});
    if (!process_->waitForStarted(10000)) {
        problem_ = QStringLiteral("Serwer FTP nie wystartował: ") + process_->errorString();
        return;
    }
    // It says nothing machine-readable when it listens: knock until it answers.
    for (int i = 0; i < 150; ++i) {
        QTcpSocket knock;
        knock.connectToHost(QStringLiteral("127.0.0.1"), port_);
        // A connection alone is not enough: the server counts as ready only once its greeting can
        // be read.
        if (knock.waitForConnected(200) && knock.waitForReadyRead(2000))
            return;
        // A server that has exited will never answer, so the loop stops early and the log gives
        // the reason.
        if (process_->state() == QProcess::NotRunning)
            break;
        QThread::msleep(100);
    }
    QFile log(logs_.filePath(QStringLiteral("ftp.log")));
    log.open(QIODevice::ReadOnly);
    // After up to 150 tries, the log, with error output merged into it, becomes the problem
    // message.
    problem_ = QStringLiteral("Serwer FTP nie wystartował: ") + QString::fromUtf8(log.readAll());
}

LocalFtpServer::~LocalFtpServer()
{
    stop();
}

void LocalFtpServer::stop()
{
    if (!process_)
        return;
    // A frozen process would not act on the terminate signal, so it is continued first.
    resume();
    process_->terminate();
    if (!process_->waitForFinished(5000)) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    // Resetting the pointer makes a second stop, such as the destructor's after an explicit one,
    // return at once.
    process_.reset();
}

void LocalFtpServer::put(const QString& path, const QByteArray& bytes) const
{
    const QString file = dir_.path() + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    // Truncate replaces anything already in the same file.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

void LocalFtpServer::pause()
{
    if (process_)
        ::kill(pid_t(process_->processId()), SIGSTOP);
}

void LocalFtpServer::resume()
{
    if (process_)
        ::kill(pid_t(process_->processId()), SIGCONT);
}

FtpSettings LocalFtpServer::settings() const
{
    FtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port_;
    s.login = login;
    s.password = password;
    return s;
}
