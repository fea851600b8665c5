/*
 * Writes and reads zip archives with libzip for tests. makeZip adds each entry as a folder or a
 * file with its Unix mode and gives up on the first failure. zipMember reads one member back in
 * full.
 */
#include "support/zip_maker.h"

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <zip.h>

bool makeZip(const QString& path, const QList<ZipEntry>& entries)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const ZipEntry& e : entries) {
        zip_int64_t index;
        if (e.name.endsWith('/')) {
            index = zip_dir_add(zip, e.name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // zip_source_buffer takes ownership here (freep 1) and later frees the buffer with
            // free, hence malloc. The +1 means an empty entry still gets an allocation.
            char* copy = static_cast<char*>(malloc(size_t(e.bytes.size()) + 1));
            memcpy(copy, e.bytes.constData(), size_t(e.bytes.size()));
            zip_source_t* source = zip_source_buffer(zip, copy, zip_uint64_t(e.bytes.size()), 1);
            index = zip_file_add(zip, e.name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        // zip_discard drops the whole archive without writing it.
        if (index < 0) {
            zip_discard(zip);
            return false;
        }
        // The Unix mode goes in the high 16 bits; S_IFREG | 0644 is 0100644, stored as 0x81A40000.
        zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.mode) << 16);
    }
    return zip_close(zip) == 0;
}

QByteArray zipMember(const QString& path, const char* name)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray data;
    if (zip_file_t* f = zip_fopen(archive, name, 0)) {
        char buffer[4096];
        zip_int64_t n = 0;
        // Reads in 4 KiB chunks until zip_fread returns 0 at the end or -1 on error. A missing
        // member leaves data empty.
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            data.append(buffer, int(n));
        zip_fclose(f);
    }
    zip_close(archive);
    return data;
}
