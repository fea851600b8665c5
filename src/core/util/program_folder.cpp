/*
 * Resolves the program folder under a mutex: a folder set by setProgramFolder wins, then
 * SOLVARENTA_HOME, then the executable's folder, then the working directory, each made absolute,
 * cleaned and ending in a slash. writableFolder builds on it and falls back to the per-user data
 * folder when the program folder cannot be written.
 */
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>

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
    // Only the explicit choice is stored; the other cases are recomputed on every call.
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

QString writableFolder()
{
    const QString folder = programFolder();
    QDir().mkpath(folder);
    if (QFileInfo(folder).isWritable())
        return folder;
    QString fallback = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (fallback.isEmpty())
        fallback = QDir::homePath() + QStringLiteral("/.local/share/solvarenta");
    fallback = withSlash(fallback);
    QDir().mkpath(fallback);
    // Shared by every caller so the read-only notice is printed once per process; taking the guard
    // keeps two threads from both printing it.
    static bool told = false;
    QMutexLocker lock(&guard);
    if (!told) {
        told = true;
        std::fprintf(stderr, "Katalog programu %s jest tylko do odczytu; dziennik i ustawienia zapisuję w %s\n",
                     qUtf8Printable(folder), qUtf8Printable(fallback));
    }
    return fallback;
}

QString TempFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}
