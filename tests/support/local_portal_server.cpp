/*
 * Runs a portal script under python3 as a child process and talks to it only through files in a
 * temporary directory. The constructor starts the script on a port from
 * LocalSmtpServer::closedPort and waits for "ready". setMode writes the mode file the script
 * reads, and uploads, uploaded and putFile use the journal and stored files the script keeps
 * there. configure points a home folder's ini at base(), so a test builds the server, checks
 * problem(), then configures the program.
 */
#include "support/local_portal_server.h"

#include "support/local_smtp_server.h"

#include <QFile>
#include <QSettings>

LocalPortalServer::LocalPortalServer()
{
    port_ = LocalSmtpServer::closedPort();
    process_ = std::make_unique<QProcess>();
    process_->start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(SOLVARENTA_PORTAL_SCRIPT), QStringLiteral("--port"), QString::number(port_), QStringLiteral("--root"), dir_.path()});
    QByteArray said;
    // Output may come in pieces, so it is gathered until "ready" appears or 15 seconds pass with
    // nothing new. If the start fails, problem_ keeps the script's stderr.
    while (!said.contains("ready") && process_->waitForReadyRead(15000))
        said += process_->readAllStandardOutput();
    if (!said.contains("ready"))
        problem_ = QStringLiteral("Serwer portalu nie wystartował: ") + QString::fromUtf8(process_->readAllStandardError());
}

LocalPortalServer::~LocalPortalServer()
{
    // The destructor body runs before the members are destroyed, so the process is killed and
    // awaited for up to five seconds while dir_ still exists.
    process_->kill();
    process_->waitForFinished(5000);
}

QString LocalPortalServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void LocalPortalServer::setMode(const QString& mode)
{
    QFile f(dir_.path() + QStringLiteral("/mode"));
    // Truncate lets a shorter mode replace a longer one whole: "ok" written after "stall" leaves
    // "ok", not "okall".
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(mode.toUtf8());
}

void LocalPortalServer::configure(const QString& home, int timeoutSeconds) const
{
    QSettings s(home + QStringLiteral("/solvarenta.ini"), QSettings::IniFormat);
    s.setValue(QStringLiteral("portal/adres"), base());
    s.setValue(QStringLiteral("portal/limit"), timeoutSeconds);
}

QList<QJsonObject> LocalPortalServer::uploads() const
{
    return jsonLines(dir_.path() + QStringLiteral("/uploads.jsonl"));
}

QByteArray LocalPortalServer::uploaded(const QString& fileName) const
{
    QFile f(dir_.path() + QStringLiteral("/uploads/") + fileName);
    // A missing file gives an empty array, the same as an empty stored file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void LocalPortalServer::putFile(const QString& fileName, const QByteArray& data) const
{
    QFile f(dir_.path() + QStringLiteral("/uploads/") + fileName);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}
