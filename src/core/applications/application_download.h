#pragma once

#include "core/applications/applications.h"

#include <QString>
#include <functional>

class FtpClient;

// The batch download of the listed students' application files from the
// portal's FTP server ("application/assets/doc/L/<id>/") into one folder
// per album number under a local root ("WnioskiStypendia").
namespace ApplicationDownload {

inline const QString remoteBase = QStringLiteral("application/assets/doc/L");
inline const QString rootName = QStringLiteral("WnioskiStypendia");

struct Report {
    int students = 0;     // students whose folder the server has
    int files = 0;        // files downloaded
    int skippedNames = 0; // names that could not be local file names
    int missing = 0;      // listed, but gone (or a folder) when fetched
    bool cancelled = false;
    QString error;        // the failure, empty when everything came
    bool ok() const { return error.isEmpty() && !cancelled; }
    // The final message in Polish: success with the counts, or the failure.
    QString message() const;
};

// Called before each student (index from 1) and as bytes arrive; returning
// false cancels.
using Progress = std::function<bool(int index, int total, qint64 done, qint64 bytes)>;

// Downloads into a fresh folder beside `root` and puts it in the place of
// `root` only when everything came: a failure or a cancel leaves the previous
// `root` as it was and nothing half-downloaded under a final name.
Report run(FtpClient& ftp, const QList<DownloadPair>& pairs, const QString& root, const Progress& progress = {});
}
