/*
 * Unpacks a version's ZIP archive into a fresh staging folder, then moves its top-level entries
 * into the program folder. unpack first reads every entry's name and attributes and refuses the
 * whole archive on any unsafe path or Unix link or special file, before it creates anything. Only
 * after that does it create staging and write entries, removing staging on any later failure.
 * swapIn takes that staging folder, renames each replaced entry into backup and the new one into
 * place, and on a failure reverses the recorded moves, newest first.
 */
#include "core/update/version_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <sys/stat.h>
#include <zip.h>

namespace {
// Owns the opened archive and discards it on every return path; the archive is read-only, so
// discarding writes nothing back.
struct Archive {
    zip_t* zip = nullptr;
    ~Archive()
    {
        if (zip)
            zip_discard(zip);
    }
};

// The entry's path as folders and a name, or empty when it would leave the
// folder it is unpacked into. Both separators count: archives made on
// Windows may use either.
QStringList safePath(const QString& name)
{
    // Refuses empty names, names rooted at either separator, and drive-letter names such as "C:x",
    // where the second character is ':'.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() > 1 && name[1] == QLatin1Char(':')))
        return {};
    QStringList parts;
    // Empty parts are skipped, so "a//b" gives {"a", "b"}; a ".." anywhere refuses the name, even
    // "a/../b", which would stay inside.
    for (const QString& part : name.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return {};
        if (part != QLatin1String("."))
            parts << part;
    }
    // A name made only of "." parts, such as "./", gives an empty list and so counts as unsafe as
    // well.
    return parts;
}

bool isLinkOrSpecial(zip_t* zip, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Attributes that cannot be read count as special, so the archive is refused.
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        return true;
    // Only entries made on Unix carry a file type in the upper 16 bits; entries from other systems
    // count as plain files.
    if (system != ZIP_OPSYS_UNIX)
        return false;
    const mode_t mode = mode_t(attributes >> 16);
    const mode_t type = mode & S_IFMT;
    // A type of 0 (none recorded) passes; a symbolic link (S_IFLNK) or a device is refused.
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

bool renameEntry(const QString& from, const QString& to)
{
    // std::rename moves folders as well as files in one call and returns 0 on success.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
}

QString VersionArchive::unpack(const QString& archivePath, const QString& staging)
{
    int error = 0;
    Archive archive;
    // ZIP_CHECKCONS has libzip check the archive's consistency when it opens it, so a damaged
    // central directory fails here.
    archive.zip = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive.zip)
        return QStringLiteral("Archiwum %1 jest uszkodzone lub nie jest archiwum ZIP.").arg(archivePath);
    const zip_int64_t count = zip_get_num_entries(archive.zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive.zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        if (safePath(name).isEmpty() || isLinkOrSpecial(archive.zip, zip_uint64_t(i)))
            return QStringLiteral("Archiwum %1 zawiera niedozwoloną pozycję „%2” (ścieżka poza katalogiem programu lub dowiązanie): odrzucono je w całości.")
                .arg(archivePath, name);
    }
    // The check comes before `fail` exists, so a folder that already exists is never removed; its
    // leftovers cannot mix with the new version.
    if (QFileInfo::exists(staging))
        return QStringLiteral("Katalog %1 już istnieje.").arg(staging);
    // Removes everything written to staging so far and passes the reason on.
    auto fail = [&](const QString& reason) {
        QDir(staging).removeRecursively();
        return reason;
    };
    if (!QDir().mkpath(staging))
        return fail(QStringLiteral("Nie można utworzyć katalogu %1.").arg(staging));
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive.zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        // The path is rebuilt from the safe parts, so both separators become '/' and "." parts
        // drop out; the first pass guarantees at least one part.
        const QString path = staging + QLatin1Char('/') + safePath(name).join(QLatin1Char('/'));
        // A name ending with a separator is a directory entry; it only creates its folder.
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) {
            if (!QDir().mkpath(path))
                return fail(QStringLiteral("Nie można utworzyć katalogu %1.").arg(path));
            continue;
        }
        // Creates parent folders that no directory entry made, or that a later entry makes; a
        // failure here shows up when the file is opened below.
        QDir().mkpath(QFileInfo(path).path());
        zip_file_t* entry = zip_fopen_index(archive.zip, zip_uint64_t(i), 0);
        QFile out(path);
        if (!entry || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (entry)
                zip_fclose(entry);
            return fail(QStringLiteral("Nie można rozpakować %1 z archiwum %2.").arg(name, archivePath));
        }
        zip_int64_t n;
        bool written = true;
        // libzip checks each entry's CRC as its end is read: a damaged entry
        // fails here.
        while ((n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            written = written && out.write(buffer.constData(), n) == n;
        zip_fclose(entry);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive.zip, zip_uint64_t(i), 0, &system, &attributes);
        // Any execute bit in the Unix mode (0111) gives execute permission to owner, group and
        // others.
        if (system == ZIP_OPSYS_UNIX && (attributes >> 16) & 0111)
            out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        if (n < 0 || !written || !out.flush())
            return fail(QStringLiteral("Archiwum %1 jest uszkodzone: nie można odczytać %2.").arg(archivePath, name));
    }
    return {};
}

QString VersionArchive::swapIn(const QString& staging, const QString& target, const QString& backup)
{
    // The backup folder is made before anything moves, so every replaced entry has somewhere to
    // go.
    if (!QDir().mkpath(backup))
        return QStringLiteral("Nie można utworzyć katalogu kopii %1.").arg(backup);
    struct Move {
        QString name;
        bool backedUp;
    };
    QList<Move> done;
    // Undoes the moves newest first: each new entry goes back to staging, then its backed-up
    // original returns to its place.
    auto rollBack = [&] {
        for (auto it = done.crbegin(); it != done.crend(); ++it) {
            renameEntry(target + QLatin1Char('/') + it->name, staging + QLatin1Char('/') + it->name);
            if (it->backedUp)
                renameEntry(backup + QLatin1Char('/') + it->name, target + QLatin1Char('/') + it->name);
        }
    };
    for (const QString& name : QDir(staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString inPlace = target + QLatin1Char('/') + name;
        // exists() follows links and is false for a dangling one, so isSymLink also counts a link
        // that still holds the name.
        const bool existed = QFileInfo(inPlace).exists() || QFileInfo(inPlace).isSymLink();
        if (existed && !renameEntry(inPlace, backup + QLatin1Char('/') + name)) {
            rollBack();
            return QStringLiteral("Nie można przenieść %1 do kopii %2.").arg(inPlace, backup);
        }
        if (!renameEntry(staging + QLatin1Char('/') + name, inPlace)) {
            // The failed entry is not yet in `done`, so its original is restored here before the
            // earlier moves are undone.
            if (existed)
                renameEntry(backup + QLatin1Char('/') + name, inPlace);
            rollBack();
            return QStringLiteral("Nie można zastąpić %1 nową wersją.").arg(inPlace);
        }
        done << Move{name, existed};
    }
    return {};
}
