#pragma once

#include "core/net/ftp_client.h"

#include <QByteArray>
#include <QString>

// The check for the next version of the program on the maker's update server
// and its download into the local versions folder. The server holds, under
// "Solvarenta/<product>/<N>/", the change list "info.txt", the archive (its
// name in lower case), and the signed manifest that proves both. Nothing is
// kept that the maker's signature does not prove.
class TUpdater {
public:
    struct Config {
        QString FFolder;         // product id
        QString programFolder;   // ends with '/'
        QString FFolderLokalny;  // local versions folder; empty: programFolder + "versions/"
        FtpSettings server;      // without the passive flag, which settings.dat gives
        QByteArray publicKey;    // the maker's key (PEM)
        // The version this program is; a version file below it (a swap that
        // succeeded after a failed write) is repaired at the start.
        int builtVersion = 0;
    };
    // The version of this build of the client.
    static constexpr int BuiltVersion = 100;
    const Config& config() const { return config_; }
    // The server, account and CA from solvarenta.ini's [aktualizacja].
    static FtpSettings serverFromSettings();

    explicit TUpdater(Config config);

    // The installed version from product id + "_wersja.dat", created with
    // "100" when missing; -1 with `error` set when its text is no number.
    int ActualVersion(QString& error) const;
    QString versionFile() const;
    // Writes N into the version file, whole or not at all.
    QString writeVersion(int version) const;
    // "Passive" in section "Update" of settings.dat; true when missing.
    bool passive() const;
    // 105 is shown as "1.05".
    static QString shownVersion(int version);

    struct Offer {
        int actual = 0;
        int FNewVersion = 0;
        bool FNewVersionExists = false;
        QString FChanges;
        QString error; // Polish; the check found no offer because of it
        bool unreachable = false; // no connection: not worth a message
    };
    // Looks for version ActualVersion + 1 only: a client several versions
    // behind moves one version per start.
    Offer check();

    struct Download {
        bool ok = false;
        bool skipped = false; // another program of this folder is updating
        bool cancelled = false;
        QString folder;       // where the verified version lies
        QString message;      // Polish; why not
    };
    // Fetches version `offer.FNewVersion` into the versions folder and proves
    // it; a version that fails the proof is deleted. Only one program of a
    // program folder downloads at a time; the other skips.
    Download download(const Offer& offer, const FtpClient::Progress& progress = {});

    struct Applied {
        bool ok = false;
        QStringList replaced; // top-level names of the program folder the version replaces
        QString message;      // Polish; why not
    };
    // Installs the downloaded version N: proves it again (the folder may have
    // changed since the download), unpacks it into a staging folder, refuses
    // an archive that would overwrite the office's own files (settings, data
    // links, logs, versions), swaps it in keeping a backup in
    // versions/N/poprzednia/, and only then writes N into the version file.
    // With `dryRun` everything up to the swap is done and undone.
    Applied apply(int version, bool dryRun) const;

    // Keeps the 15 newest version folders whole, empties older ones down to
    // their "info.txt" and removes those past the 116th. Returns the folders
    // touched; with `dryRun` nothing changes.
    QStringList prune(int actual, bool dryRun) const;

    QString localFolder() const;
    QString remoteFolder() const;
    // The archive's name on the server (lower case) and at home.
    QString remoteArchive() const { return FFolder().toLower() + QStringLiteral(".zip"); }
    QString localArchive() const { return FFolder() + QStringLiteral(".zip"); }
    const QString& FFolder() const { return config_.FFolder; }

    static constexpr qint64 MaxChangesBytes = 1024 * 1024;
    // UTF-8 with or without a byte-order mark, else Windows-1250.
    static QString decodeChanges(const QByteArray& bytes);

private:
    FtpSettings ftpSettings() const;
    Config config_;
};
