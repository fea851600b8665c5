/*
 * Queries the portal applications stored in the database. checkFilter validates a filter before
 * students builds its SQL from it. files lists one student's documents. downloadPairs reduces the
 * student rows to one pair per id for the batch download, and locate finds a row by a typed
 * prefix.
 */
#include "core/applications/applications.h"

#include "core/applications/application_kinds.h"
#include "core/data/database.h"

#include <QSet>

namespace Applications {

QString checkFilter(const ApplicationFilter& filter)
{
    // Kind 0 means all kinds, and any other kind must be one of the known codes.
    if (filter.kind != 0 && !ApplicationKinds::filterOrder().contains(filter.kind))
        return QStringLiteral("Nieznany rodzaj stypendium: %1.").arg(filter.kind);
    // Either both dates are given or neither is.
    if (filter.from.isValid() != filter.to.isValid())
        return QStringLiteral("Podaj obie daty wysłania: od i do.");
    if (filter.from.isValid() && filter.from > filter.to)
        return QStringLiteral("Data wysłania „od” (%1) jest późniejsza niż data „do” (%2).")
            .arg(filter.from.toString(QStringLiteral("dd.MM.yyyy")), filter.to.toString(QStringLiteral("dd.MM.yyyy")));
    return {};
}

QList<ApplicationStudent> students(Database& db, const ApplicationFilter& filter)
{
    // The day range is a half-open range on the stored moment, so the index
    // on the sending date serves it on every engine.
    QString sql = QStringLiteral("select distinct s.id,s.imie,s.Nazwisko,s.NumerAlbumu,d.rodzaj,sd.konto from doc d "
                                 "inner join studenci s on d.ids=s.id left join StypendiaDane sd on sd.ids=s.ID where d.isstyp=1");
    if (filter.from.isValid())
        sql += QStringLiteral(" and d.date>=:dd and d.date<:dt");
    if (filter.kind != 0)
        sql += QStringLiteral(" and d.rodzaj=:rodzaj");
    sql += QStringLiteral(" order by s.Nazwisko,s.imie,s.id,d.rodzaj,sd.konto");
    Query q = db.query(sql);
    if (filter.from.isValid())
        q.bind({{QStringLiteral("dd"), filter.from}, {QStringLiteral("dt"), filter.to.addDays(1)}});
    if (filter.kind != 0)
        q.bind(QStringLiteral("rodzaj"), filter.kind);
    q.exec();
    QList<ApplicationStudent> rows;
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("id")), q.text(QStringLiteral("imie")), q.text(QStringLiteral("Nazwisko")),
                     q.text(QStringLiteral("NumerAlbumu")), q.toInt(QStringLiteral("rodzaj")), q.text(QStringLiteral("konto"))});
    return rows;
}

QList<ApplicationFile> files(Database& db, qint64 student)
{
    Query q = db.query(QStringLiteral("select iddoc,date,fileName,opis,uwagi,rodzaj from doc where isstyp=1 and ids=:i order by iddoc"));
    q.bind(QStringLiteral("i"), student).exec();
    QList<ApplicationFile> rows;
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("iddoc")), q.dateTime(QStringLiteral("date")), q.text(QStringLiteral("fileName")),
                     q.text(QStringLiteral("opis")), q.text(QStringLiteral("uwagi")), q.toInt(QStringLiteral("rodzaj"))});
    return rows;
}

QList<DownloadPair> downloadPairs(const QList<ApplicationStudent>& rows)
{
    QList<DownloadPair> pairs;
    QSet<qint64> seen;
    // Pairs keep the order in which ids first appear, which follows the surname order of the
    // query.
    for (const ApplicationStudent& row : rows)
        if (!seen.contains(row.id)) {
            seen.insert(row.id);
            pairs.append({row.id, row.numerAlbumu.trimmed()});
        }
    return pairs;
}

int locate(const QList<ApplicationStudent>& rows, const QString& text)
{
    if (text.isEmpty())
        return -1;
    // All surnames are searched before any album number. So "12" finds the first album starting
    // with "12" only when no surname starts with it, and matching ignores case.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].nazwisko.startsWith(text, Qt::CaseInsensitive))
            return i;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].numerAlbumu.startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}
}
