/*
 * Shared reading and lookup helpers of the dictionaries: whole-table rows become id/name/parent
 * entries, which are searched one by one.
 */
#include "core/dictionaries/dictionary_base.h"

// Inside TBaza the name Query means the member function, so the query class has to be written
// ::Query.
void TBaza::fillNames(const QString& sql, const QString& param, qint64 key, QStringList& lista)
{
    ::Query q(db_, sql);
    q.bind(param, key).exec();
    lista.clear();
    while (q.next())
        lista << q.value(0).toString().trimmed();
    // This virtual call re-reads the derived dictionary's own table and replaces its rows, so
    // pointers obtained from findRow before the call no longer point into the live list.
    Query();
}

QList<TBaza::NamedRow> TBaza::readNamedRows(const QString& idColumn, const QString& nameColumn, const QString& parentColumn)
{
    QList<NamedRow> rows;
    ::Query q(db_, SQL);
    q.exec();
    while (q.next())
        rows.append({q.toInt64(idColumn), q.text(nameColumn).trimmed(), q.toInt64(parentColumn)});
    return rows;
}

const TBaza::NamedRow* TBaza::findRow(const QList<NamedRow>& rows, qint64 id)
{
    for (const NamedRow& r : rows)
        if (r.id == id)
            return &r;
    return nullptr;
}

qint64 TBaza::findKey(const QList<NamedRow>& rows, const QString& name, qint64 parent)
{
    const QString wanted = name.trimmed();
    // The first match in table order wins; names compare exactly, letter case included, against
    // the trimmed stored names.
    for (const NamedRow& r : rows)
        if (r.parent == parent && r.nazwa == wanted)
            return r.id;
    return -1;
}
