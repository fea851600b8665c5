/*
 * Deletes A<name>.db for six fixed names. tempFolder must end with its separator. Missing files
 * are ignored.
 */
#include "core/data/stale_files.h"

#include <QFile>

void AfterOpen(const QString& tempFolder)
{
    static const char* const names[] = {"db", "db2", "db3", "db4", "db5", "dba"};
    for (const char* name : names)
        QFile::remove(tempFolder + QLatin1Char('A') + QString::fromLatin1(name) + QStringLiteral(".db"));
}
