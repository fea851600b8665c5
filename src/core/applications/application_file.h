#pragma once

#include <QString>

struct FtpSettings;

// Fetches one file of the student portal ("/application/assets/..." under
// the portal's base address) into `targetFile` through the portal client.
// Returns the Polish failure, empty when the whole file is there; only a
// complete 2xx answer is a file, and nothing is left at `targetFile` otherwise.
QString fetchApplicationFile(const QString& path, const QString& targetFile);

namespace ApplicationFiles {

// Whether a name from the portal (a listing, `doc.fileName`) may become a
// file name here: no folder part, no "." or "..", no NUL.
bool isSafeName(const QString& name);

// The portal's path of a student's application file.
QString portalPath(qint64 student, const QString& fileName);

inline const QString failedMessage =
    QStringLiteral("Nie udało się pobrać pliku. Spróbuj ponownie lub poproś studenta o ponowne dosłanie pliku");
inline const QString damagedMessage = QStringLiteral("Plik jest uszkodzony. Poproś studenta o jego ponowne dosłanie");

struct Fetched {
    QString path;    // the local file, when fetched
    QString message; // the Polish failure shown to the user
    QString detail;  // why, for the log
};
// Fetches a student's application file into `folder` under its own name, as
// double-clicking it does: a file under 10 bytes is damaged and removed.
Fetched fetch(qint64 student, const QString& fileName, const QString& folder);

// The private folder single files are opened from (the user's temporary
// folder, readable by the user alone).
QString openFolder();

// The portal's FTP account from solvarenta.ini (section "portal").
FtpSettings portalFtpSettings();
}
