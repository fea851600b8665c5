/*
 * Downloads the listed students' application folders from the FTP server into a staging folder
 * beside the target, then swaps the staging folder into place. run lists the remote base once to
 * learn which students have folders. For each pair it then lists that folder and downloads every
 * safely named file, counting the results in a Report whose message() builds the final text. A
 * cancel or failure removes the staging folder and returns early. Only a complete pass moves the
 * old target aside, renames staging into place and deletes the old copy.
 */
#include "core/applications/application_download.h"

#include "core/applications/application_file.h"
#include "core/net/ftp_client.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cstdio>

namespace ApplicationDownload {

QString Report::message() const
{
    // Cancellation is checked first, so a cancelled report shows neither its error nor its counts.
    if (cancelled)
        return QStringLiteral("Przerwano pobieranie wniosków studentów; poprzednio pobrane wnioski pozostały bez zmian.");
    if (!error.isEmpty())
        return QStringLiteral("Wystąpił problem podczas pobierania wniosków studentów [") + error + QLatin1Char(']');
    QString text = QStringLiteral("Pomyślnie pobrano wnioski studentów");
    text += QStringLiteral("\nStudentów: %1, plików: %2.").arg(students).arg(files);
    if (skippedNames > 0)
        text += QStringLiteral("\nPominięto plików o niedozwolonych nazwach: %1.").arg(skippedNames);
    if (missing > 0)
        text += QStringLiteral("\nPominięto plików, których nie udało się odczytać na serwerze: %1.").arg(missing);
    return text;
}

namespace {
// The album number names the student's folder; one that cannot be a folder
// name (empty, "..", with a separator) falls back to the student's id.
QString folderName(const DownloadPair& pair)
{
    return ApplicationFiles::isSafeName(pair.numerAlbumu) ? pair.numerAlbumu : QStringLiteral("id-%1").arg(pair.id);
}

bool removeTree(const QString& path)
{
    QFileInfo info(path);
    // A missing path counts as removed. The symlink test also catches a link whose target is gone,
    // which exists() reports as absent.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A symlink to a folder is removed as a link and not followed, so the recursive delete stays
    // inside the tree.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}
}

Report run(FtpClient& ftp, const QList<DownloadPair>& pairs, const QString& root, const Progress& progress)
{
    Report report;
    QString target = QDir::cleanPath(root);
    const QString staging = target + QStringLiteral(".pobieranie");
    const auto fail = [&](const QString& error) {
        report.error = error;
        removeTree(staging);
        return report;
    };
    // Any staging folder left by an interrupted run is cleared first, so the new one holds only
    // this run's files.
    if (!removeTree(staging) || !QDir().mkpath(staging))
        return fail(QStringLiteral("Nie można utworzyć katalogu %1").arg(staging));

    QStringList present;
    FtpClient::Result r = ftp.list(remoteBase, present);
    if (!r.ok())
        return fail(r.message);
    // Remote folders are named by student id. A pair with no folder on the server is skipped and
    // not counted.
    const QSet<QString> folders(present.begin(), present.end());

    QSet<QString> usedFolders;
    for (int i = 0; i < pairs.size(); ++i) {
        const DownloadPair& pair = pairs[i];
        // The callback runs before each student, with no bytes yet, and returning false cancels
        // the run.
        if (progress && !progress(i + 1, int(pairs.size()), 0, -1)) {
            report.cancelled = true;
            removeTree(staging);
            return report;
        }
        const QString id = QString::number(pair.id);
        if (!folders.contains(id))
            continue;
        // Two records with album "123" and ids 7 and 9 get the folders "123" and "123-id-9".
        QString local = folderName(pair);
        // Two records with one album number keep their files apart.
        if (usedFolders.contains(local))
            local += QStringLiteral("-id-") + id;
        usedFolders.insert(local);
        const QString localFolder = staging + QLatin1Char('/') + local;
        if (!QDir().mkpath(localFolder))
            return fail(QStringLiteral("Nie można utworzyć katalogu %1").arg(localFolder));
        ++report.students;
        QStringList names;
        const QString remoteFolder = remoteBase + QLatin1Char('/') + id;
        r = ftp.list(remoteFolder, names);
        if (!r.ok())
            return fail(r.message);
        for (const QString& name : names) {
            if (!ApplicationFiles::isSafeName(name)) {
                ++report.skippedNames;
                continue;
            }
            r = ftp.download(remoteFolder + QLatin1Char('/') + name, localFolder + QLatin1Char('/') + name,
                             [&](qint64 done, qint64 total) { return !progress || progress(i + 1, int(pairs.size()), done, total); });
            if (r.failure == FtpClient::Failure::Cancelled) {
                report.cancelled = true;
                removeTree(staging);
                return report;
            }
            // A file missing at fetch time is only counted; any other failure ends the run.
            if (r.failure == FtpClient::Failure::NotFound) {
                ++report.missing;
                continue;
            }
            if (!r.ok())
                return fail(r.message);
            ++report.files;
        }
    }

    // The previous run's folder goes only now that the new one is whole.
    const QString old = target + QStringLiteral(".poprzednie");
    removeTree(old);
    // The current target is moved aside only when it exists, so the first run goes straight to the
    // final rename.
    if (QFileInfo::exists(target) && std::rename(QFile::encodeName(target).constData(), QFile::encodeName(old).constData()) != 0)
        return fail(QStringLiteral("Nie można zastąpić katalogu %1").arg(target));
    if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(target).constData()) != 0) {
        // If moving staging into place fails, the old folder is moved back to the target name
        // before the staging folder is removed.
        std::rename(QFile::encodeName(old).constData(), QFile::encodeName(target).constData());
        return fail(QStringLiteral("Nie można zapisać katalogu %1").arg(target));
    }
    // The old copy is deleted only after the new folder holds the target name.
    removeTree(old);
    return report;
}
}
