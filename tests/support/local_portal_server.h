#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A student portal on 127.0.0.1 with a free port (tests/support/portal_server.py,
// Python's http.server): stores uploads, serves them and the document images.
// Started by the constructor, stopped by the destructor.
class LocalPortalServer {
public:
    LocalPortalServer();
    ~LocalPortalServer();

    const QString& problem() const { return problem_; }
    QString base() const;
    // "ok", "404", "500", "stall" (no answer for a minute), "login" (a redirect).
    void setMode(const QString& mode);
    // Writes [portal] adres (and a short timeout) into `home`'s solvarenta.ini.
    void configure(const QString& home, int timeoutSeconds = 30) const;
    // The uploads received, oldest first: {"path", "fields": {...}, "files": [{"part", "filename", "size"}]}.
    QList<QJsonObject> uploads() const;
    // The bytes of an uploaded file (empty when none was stored under the name).
    QByteArray uploaded(const QString& fileName) const;
    void putFile(const QString& fileName, const QByteArray& data) const;

private:
    QTemporaryDir dir_;
    quint16 port_ = 0;
    std::unique_ptr<QProcess> process_;
    QString problem_;
};
