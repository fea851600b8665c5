#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Where the student portal is, from the [portal] section of solvarenta.ini:
//   adres            the base address ("https://portal.uczelnia.edu.pl")
//   limit (30)       seconds a request may go without moving a byte
struct PortalSettings {
    QUrl base;
    int timeoutMs = 30000;

    static PortalSettings fromSettings();
    // The address of `path` under the base ("/images/p1.png").
    QUrl url(const QString& path) const;
    // The base as it may be shown or logged: without a login or password.
    QString shownBase() const;
};

// The program's way to the student portal over HTTP(S): single downloads and
// multipart uploads. Only a 2xx answer counts as success; a redirect (the
// portal's login page) is a failure, never followed. Each call returns the
// Polish reason of a failure, empty on success. Blocking: a local event loop
// runs until the answer, so it works in the client, the tool and the tests.
class PortalClient {
public:
    explicit PortalClient(PortalSettings settings);

    const PortalSettings& settings() const { return settings_; }

    // Fetches `path` into `targetFile`: the bytes go to targetFile + ".part",
    // renamed into place only after a complete 2xx answer; on a failure
    // nothing is left at the .part name and an earlier targetFile stays.
    QString download(const QString& path, const QString& targetFile);
    // The body of `path`, for small resources (images).
    QString fetch(const QString& path, QByteArray& body);
    // Posts multipart form data: `fields` as text parts, `data` as the file
    // part named `filePart` with the file name `fileName`.
    QString uploadFile(const QString& path, const QString& filePart, const QString& fileName, const QByteArray& data,
                       const QList<QPair<QString, QString>>& fields);

private:
    PortalSettings settings_;
};
