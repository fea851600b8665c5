#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace {
QMutex guard;
QString chosen;

QString withSlash(QString path)
{
    path = QDir::cleanPath(QDir(path).absolutePath());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
}

QString programFolder()
{
    QMutexLocker lock(&guard);
    if (!chosen.isEmpty())
        return chosen;
    const QString env = qEnvironmentVariable("SOLVARENTA_HOME");
    if (!env.isEmpty())
        return withSlash(env);
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath());
}

void setProgramFolder(const QString& folder)
{
    QMutexLocker lock(&guard);
    chosen = folder.isEmpty() ? QString() : withSlash(folder);
}

QString TempFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}
