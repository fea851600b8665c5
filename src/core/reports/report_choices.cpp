/*
 * Loads the key-and-caption lists offered on the reports page. Each list comes from one fixed
 * query through a shared reader, which takes column 0 as the key and column 1 as the caption.
 * Branches can be narrowed to domestic cities, and planName reads a single plan's name.
 */
#include "core/reports/report_choices.h"

#include "core/data/database.h"

namespace ReportChoices {
namespace {
// Reads every row of a two-column query in result order; a query with no rows gives an empty list.
QList<Choice> read(Database& db, const QString& sql)
{
    Query q(db, sql);
    q.exec();
    QList<Choice> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}
}

QList<Choice> branches(Database& db, bool domesticOnly)
{
    return read(db, QStringLiteral("select id, miasto from miasta") + (domesticOnly ? QStringLiteral(" where kraj='Polska'") : QString())
                        + QStringLiteral(" order by miasto, id"));
}

QList<Choice> tranches(Database& db)
{
    return read(db, QStringLiteral("select idtranszy, nazwa from transze order by nazwa, idtranszy"));
}

QList<Choice> plans(Database& db)
{
    return read(db, QStringLiteral("select IDPlanu, NazwaPlanu from plany order by NazwaPlanu, IDPlanu"));
}

QList<Choice> statuses(Database& db)
{
    return read(db, QStringLiteral("select idstatusu, opis from statusy order by idstatusu"));
}

QString planName(Database& db, qint64 plan)
{
    return db.scalar(QStringLiteral("select NazwaPlanu from plany where IDPlanu=:p"), {{QStringLiteral("p"), plan}}).toString();
}
}
