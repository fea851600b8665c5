/*
 * Fetches single application files from the student portal. fetch checks the name, creates the
 * folder and downloads through fetchApplicationFile with the path from portalPath. It treats a
 * result under 10 bytes as damaged. isSafeName also decides which listed names the batch download
 * may store.
 */
#include "core/applications/application_file.h"

#include "core/net/ftp_client.h"
#include "core/net/portal_client.h"
#include "core/util/private_files.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString fetchApplicationFile(const QString& path, const QString& targetFile)
{
    const PortalSettings portal = PortalSettings::fromSettings();
    // Without a base address no client is created and the message is returned at once.
    if (portal.base.isEmpty())
        return QStringLiteral("Nie podano adresu portalu studenta (portal/adres w solvarenta.ini).");
    return PortalClient(portal).download(path, targetFile);
}

namespace ApplicationFiles {

bool isSafeName(const QString& name)
{
    // Both slash kinds are refused, so a name cannot point into another folder on either platform.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString portalPath(qint64 student, const QString& fileName)
{
    // The name is percent-encoded so spaces and non-ASCII letters survive in the path; "a b.pdf"
    // becomes "a%20b.pdf".
    return QStringLiteral("/application/assets/Doc/P/") + QString::number(student) + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

Fetched fetch(qint64 student, const QString& fileName, const QString& folder)
{
    Fetched f;
    if (!isSafeName(fileName)) {
        f.message = failedMessage;
        f.detail = QStringLiteral("Niedozwolona nazwa pliku: %1").arg(fileName);
        return f;
    }
    if (!QDir().mkpath(folder)) {
        f.message = failedMessage;
        f.detail = QStringLiteral("Nie można utworzyć katalogu %1").arg(folder);
        return f;
    }
    const QString target = QDir(folder).filePath(fileName);
    f.detail = fetchApplicationFile(portalPath(student, fileName), target);
    if (!f.detail.isEmpty()) {
        f.message = failedMessage;
        return f;
    }
    // The short file is removed so the damaged copy is neither opened nor mistaken for a good one
    // later.
    if (QFileInfo(target).size() < 10) {
        QFile::remove(target);
        f.message = damagedMessage;
        return f;
    }
    f.path = target;
    return f;
}

QString openFolder()
{
    return TempFolder() + QStringLiteral("solvarenta-wnioski/");
}

FtpSettings portalFtpSettings()
{
    return FtpSettings::fromSettings(QStringLiteral("portal/ftp_"));
}
}
