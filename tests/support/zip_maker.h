#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <sys/stat.h>

struct ZipEntry {
    QByteArray name; // ends with "/" for a folder
    QByteArray bytes;
    mode_t mode = S_IFREG | 0644;
};

// A zip archive of `entries`, made with libzip as a packer would (Unix
// attributes included, so links and executables can be made too). Returns
// false when libzip refused.
bool makeZip(const QString& path, const QList<ZipEntry>& entries);

// One member of a zip archive (a workbook's sheet, styles, charts), empty
// when the archive or the member is missing.
QByteArray zipMember(const QString& path, const char* name);
