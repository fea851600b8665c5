/*
 * Implements the client side of updating from an FTP server. check reads the installed version
 * from the version file and looks on the server only for the next number. download fetches that
 * version's manifest, signature, change list and archive into a local versions folder and proves
 * them with SignedVersion. apply verifies again, unpacks into staging, swaps the files into the
 * program folder and records the new version. download and apply share update.lock in the program
 * folder, and prune thins out older local version folders.
 */
#include "core/update/updater.h"

#include "core/util/private_files.h"

#include "core/data/settings.h"
#include "core/update/signed_version.h"
#include "core/update/version_archive.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace {
// Paths elsewhere are joined by plain concatenation, so folders carry a trailing slash.
QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Only one program of a program folder downloads or installs at a time, and
// a folder its users cannot write is a packaged install, updated by its
// package manager. Returns why not; `busy` when another program holds it.
QString takeUpdateLock(const QString& programFolder, QLockFile& lock, bool& busy)
{
    busy = false;
    if (!QFileInfo(programFolder).isWritable())
        return QStringLiteral("Katalog programu %1 jest tylko do odczytu: program zainstalowany z pakietu aktualizuje menedżer pakietów.")
            .arg(programFolder);
    lock.setStaleLockTime(0);
    // tryLock(0) returns at once, so a held lock is reported as busy rather than waited for.
    if (lock.tryLock(0))
        return {};
    busy = true;
    return QStringLiteral("Aktualizację przeprowadza już inny program z tego katalogu.");
}
}

FtpSettings TUpdater::serverFromSettings()
{
    return FtpSettings::fromSettings(QStringLiteral("aktualizacja/"));
}

// programFolder is normalised once here, so every path below can append names to it directly.
TUpdater::TUpdater(Config config) : config_(std::move(config))
{
    config_.programFolder = withSlash(config_.programFolder);
}

QString TUpdater::localFolder() const
{
    // Without a configured local folder, versions live in versions/ under the program folder.
    return config_.FFolderLokalny.isEmpty() ? config_.programFolder + QStringLiteral("versions/") : withSlash(config_.FFolderLokalny);
}

QString TUpdater::remoteFolder() const
{
    return QStringLiteral("Solvarenta/") + FFolder();
}

QString TUpdater::versionFile() const
{
    return config_.programFolder + FFolder() + QStringLiteral("_wersja.dat");
}

// A missing version file counts as the first version: 100 is written and returned, or -1 with the
// write error. Only the first 64 bytes are read, and anything other than a whole number of at
// least 100 gives -1.
int TUpdater::ActualVersion(QString& error) const
{
    error.clear();
    QFile f(versionFile());
    if (!f.exists()) {
        error = writeVersion(100);
        return error.isEmpty() ? 100 : -1;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Nie można odczytać pliku %1: %2").arg(f.fileName(), f.errorString());
        return -1;
    }
    const QString text = QString::fromUtf8(f.read(64)).trimmed();
    bool number = false;
    const int version = text.toInt(&number);
    if (!number || version < 100) {
        error = QStringLiteral("Plik %1 zawiera „%2” zamiast numeru wersji.").arg(f.fileName(), text.left(40));
        return -1;
    }
    return version;
}

QString TUpdater::writeVersion(int version) const
{
    return writePrivateFile(versionFile(), QByteArray::number(version) + "\r\n");
}

bool TUpdater::passive() const
{
    QSettings s(config_.programFolder + QStringLiteral("settings.dat"), QSettings::IniFormat);
    // Passive FTP mode unless settings.dat says otherwise.
    return s.value(QStringLiteral("Update/Passive"), true).toBool();
}

// The first digit, a dot, then the rest: 205 becomes 2.05 and 1100 becomes 1.100.
QString TUpdater::shownVersion(int version)
{
    const QString digits = QString::number(version);
    return digits.left(1) + QLatin1Char('.') + digits.mid(1);
}

FtpSettings TUpdater::ftpSettings() const
{
    FtpSettings s = config_.server;
    s.passive = passive();
    return s;
}

QString TUpdater::decodeChanges(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // A UTF-8 byte order mark is dropped. If the bytes are not valid UTF-8, the whole input is
    // decoded as windows-1250, or as Latin-1 where that codec is unavailable.
    const QString text = utf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1250("windows-1250");
    return cp1250.isValid() ? cp1250(bytes) : QString::fromLatin1(bytes);
}

TUpdater::Offer TUpdater::check()
{
    Offer offer;
    offer.actual = ActualVersion(offer.error);
    if (offer.actual < 0)
        return offer;
    if (config_.server.host.isEmpty()) {
        offer.error = QStringLiteral("Nie skonfigurowano serwera aktualizacji (solvarenta.ini, [aktualizacja] serwer).");
        return offer;
    }
    FtpClient ftp(ftpSettings());
    QStringList versions;
    FtpClient::Result r = ftp.list(remoteFolder(), versions);
    if (!r.ok()) {
        // unreachable is set only when the server cannot be reached, so the start can stay quiet
        // about it. A missing remote folder gets its own message.
        offer.unreachable = r.failure == FtpClient::Failure::Unreachable;
        offer.error = r.failure == FtpClient::Failure::NotFound
                          ? QStringLiteral("Na serwerze aktualizacji nie ma katalogu %1.").arg(remoteFolder())
                          : r.message;
        return offer;
    }
    // Only the version one above the installed one is offered: with 204 installed the listing must
    // hold a folder named 205, and 206 alone is never offered.
    const int next = offer.actual + 1;
    if (!versions.contains(QString::number(next)))
        return offer;
    const QString changes = remoteFolder() + QLatin1Char('/') + QString::number(next) + QStringLiteral("/info.txt");
    qint64 bytes = 0;
    r = ftp.size(changes, bytes);
    // A change list reported larger than MaxChangesBytes is refused before download, and the read
    // below also stops at that limit.
    if (r.ok() && bytes > MaxChangesBytes)
        r = {FtpClient::Failure::Failed, QStringLiteral("Lista zmian wersji %1 ma %2 bajtów, więcej niż 1 MiB.").arg(shownVersion(next)).arg(bytes)};
    QTemporaryDir scratch;
    if (r.ok())
        r = ftp.download(changes, scratch.filePath(QStringLiteral("info.txt")));
    // A version folder without its change list is one the maker is still
    // putting up: not offered yet.
    if (!r.ok()) {
        // An absent change list gives neither an offer nor an error.
        if (r.failure != FtpClient::Failure::NotFound)
            offer.error = r.message;
        return offer;
    }
    QFile f(scratch.filePath(QStringLiteral("info.txt")));
    f.open(QIODevice::ReadOnly);
    offer.FChanges = decodeChanges(f.read(MaxChangesBytes));
    offer.FNewVersion = next;
    offer.FNewVersionExists = true;
    return offer;
}

TUpdater::Download TUpdater::download(const Offer& offer, const FtpClient::Progress& progress)
{
    Download d;
    if (!offer.FNewVersionExists)
        return d;
    // The lock lives as long as this function, covering both the download and the verification.
    QLockFile lock(config_.programFolder + QStringLiteral("update.lock"));
    d.message = takeUpdateLock(config_.programFolder, lock, d.skipped);
    if (!d.message.isEmpty())
        return d;
    const QString version = QString::number(offer.FNewVersion);
    d.folder = localFolder() + version + QLatin1Char('/');
    if (!QDir().mkpath(d.folder)) {
        d.message = QStringLiteral("Nie można utworzyć katalogu %1.").arg(d.folder);
        return d;
    }
    const QStringList handed = {localArchive(), SignedVersion::manifestName, SignedVersion::signatureName, SignedVersion::changesName};
    auto discard = [&] {
        for (const QString& name : handed)
            QFile::remove(d.folder + name);
    };
    // Leftovers from an earlier attempt are removed first, so verification never sees old files.
    discard();
    const QString remote = remoteFolder() + QLatin1Char('/') + version + QLatin1Char('/');
    FtpClient ftp(ftpSettings());
    // The small files first: a version without a manifest is refused before
    // its archive is fetched.
    FtpClient::Result r;
    // Each file is fetched only while every earlier one succeeded.
    for (const QString& name : {SignedVersion::manifestName, SignedVersion::signatureName, SignedVersion::changesName})
        if (r.ok())
            r = ftp.download(remote + name, d.folder + name);
    if (r.failure == FtpClient::Failure::NotFound)
        r.message = QStringLiteral("Wersja %1 na serwerze nie ma podpisanego manifestu: nie zostanie pobrana.").arg(shownVersion(offer.FNewVersion));
    if (r.ok())
        r = ftp.download(remote + remoteArchive(), d.folder + localArchive(), progress);
    if (!r.ok()) {
        discard();
        d.cancelled = r.failure == FtpClient::Failure::Cancelled;
        d.message = d.cancelled ? QStringLiteral("Przerwano pobieranie nowej wersji!") : r.message;
        return d;
    }
    // The product name checked is FFolder, the same name that prefixes the remote folder and the
    // version file. A refusal deletes everything fetched.
    const QString refusal = SignedVersion::verify(d.folder, localArchive(), FFolder(), offer.FNewVersion, config_.publicKey);
    if (!refusal.isEmpty()) {
        discard();
        d.message = refusal + QStringLiteral(" Pobrane pliki usunięto.");
        return d;
    }
    QFile changes(d.folder + SignedVersion::changesName);
    changes.open(QIODevice::ReadOnly);
    // The proven change list is copied to update.txt in the program folder, and failing to write
    // it undoes the download.
    const QString saved = writePrivateFile(config_.programFolder + QStringLiteral("update.txt"), changes.readAll());
    if (!saved.isEmpty()) {
        discard();
        d.message = saved;
        return d;
    }
    d.ok = true;
    return d;
}

// Walks from actual down to 100, counting only folders that exist. The 15 newest stay whole, the
// 16th to 116th keep just their change list, and older ones are removed entirely. With every
// folder from 100 to 250 present, 236–250 stay, 135–235 are trimmed and 100–134 are removed.
// dryRun reports the same folders without touching them.
QStringList TUpdater::prune(int actual, bool dryRun) const
{
    QStringList touched;
    int existing = 0;
    for (int v = actual; v >= 100; --v) {
        const QString folder = localFolder() + QString::number(v);
        QDir dir(folder);
        if (!dir.exists())
            continue;
        ++existing;
        if (existing <= 15)
            continue;
        if (existing >= 117) {
            touched << folder;
            if (!dryRun)
                dir.removeRecursively();
            continue;
        }
        bool changed = false;
        for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            // Only a regular info.txt survives, so a symlink or folder of that name is removed.
            if (entry.isFile() && !entry.isSymLink() && entry.fileName() == SignedVersion::changesName)
                continue;
            changed = true;
            if (dryRun)
                continue;
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
        if (changed)
            touched << folder;
    }
    return touched;
}

TUpdater::Applied TUpdater::apply(int version, bool dryRun) const
{
    Applied a;
    const QString folder = localFolder() + QString::number(version) + QLatin1Char('/');
    QLockFile lock(config_.programFolder + QStringLiteral("update.lock"));
    bool busy = false;
    a.message = takeUpdateLock(config_.programFolder, lock, busy);
    // Verified again at apply time, so files altered after download are refused.
    if (a.message.isEmpty())
        a.message = SignedVersion::verify(folder, localArchive(), FFolder(), version, config_.publicKey);
    if (!a.message.isEmpty())
        return a;
    const QString staging = folder + QStringLiteral("rozpakowana");
    const QString backup = folder + QStringLiteral("poprzednia");
    // Staging is cleared first, so the unpack starts from an empty folder.
    QDir(staging).removeRecursively();
    a.message = VersionArchive::unpack(folder + localArchive(), staging);
    if (!a.message.isEmpty())
        return a;
    // The office's own files are not the maker's to replace.
    const QStringList own = {QStringLiteral("versions"), QFileInfo(versionFile()).fileName(), QStringLiteral("settings.dat"),
                             QStringLiteral("solvarenta.ini"), QStringLiteral("AccessDB"), QStringLiteral("Log"), QStringLiteral("update.lock"),
                             QStringLiteral("update.txt")};
    // Only top-level names of the archive are checked. Any name of the office's own files, or one
    // ending in .db, rejects the whole archive.
    a.replaced = QDir(staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : a.replaced)
        if (own.contains(name, Qt::CaseInsensitive) || name.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive)) {
            QDir(staging).removeRecursively();
            a.message = QStringLiteral("Archiwum wersji %1 zastąpiłoby plik biura %2: odrzucono je.").arg(shownVersion(version), name);
            return a;
        }
    if (dryRun) {
        QDir(staging).removeRecursively();
        a.ok = true;
        return a;
    }
    // The previous backup is cleared before swapIn fills it with the files being replaced.
    QDir(backup).removeRecursively();
    a.message = VersionArchive::swapIn(staging, config_.programFolder, backup);
    QDir(staging).removeRecursively();
    if (!a.message.isEmpty())
        return a;
    // The version file is written only after a successful swap, and ok also depends on this write.
    a.message = writeVersion(version);
    a.ok = a.message.isEmpty();
    return a;
}
