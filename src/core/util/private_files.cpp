/*
 * Keeps files owner-only: a umask clearing group and other bits for everything created later, and
 * an atomic writer that sets owner read/write explicitly.
 */
#include "core/util/private_files.h"

#include <QFileDevice>
#include <QSaveFile>
#include <sys/stat.h>

void restrictNewFilesToOwner()
{
    umask(S_IRWXG | S_IRWXO);
}

QString writePrivateFile(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(content) != content.size() || !file.commit())
        return QStringLiteral("Nie można zapisać pliku %1: %2").arg(path, file.errorString());
    return {};
}
