/*
 * Small database reads and clean-ups for the main window: the name lists of statuses and branches,
 * the removal of unpaid interest charges and the deletion of leftover admin.exe files. Each is a
 * free function over the Database or TdaneDB it is given.
 */
#include "core/shell/main_lists.h"

#include "core/data/data_module.h"
#include "core/util/program_folder.h"

#include <QFile>

namespace {
QStringList secondColumn(Database& db, const QString& sql)
{
    QStringList names;
    Query q(db, sql);
    q.exec();
    while (q.next())
        names << q.value(1).toString();
    return names;
}
}

QStringList statusNames(Database& db)
{
    return secondColumn(db, QStringLiteral("select * from statusy order by idstatusu"));
}

QStringList branchNames(Database& db)
{
    return secondColumn(db, QStringLiteral("select * from miasta order by miasto"));
}

int deleteUnpaidInterestCharges(Database& db)
{
    return db.exec(QStringLiteral("delete from obciazenia where zaco='Odsetki' and zaplacone=0"));
}

void removeLeftoverAdminFiles(TdaneDB& data)
{
    for (const QString& path : {programFolder() + QStringLiteral("AccessDB/admin.exe"), programFolder() + QStringLiteral("admin.exe")}) {
        QFile file(path);
        // A missing file is no error; a failed removal is recorded and the loop goes on to the
        // next path.
        if (file.exists() && !file.remove())
            data.saveErrorLog(QStringLiteral("Wystąpił problem przy usuwaniu pliku admin.exe ") + file.errorString(),
                              QStringLiteral("EInOutError"));
    }
}
