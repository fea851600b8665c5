/*
 * Caches the plans, branches and study levels, serves plan names in their shown form and maps
 * shown names back to keys. The getters read only the cache, so they miss rows added since the
 * last Query(). The constructor and GetListaPlanow both call Query() themselves.
 */
#include "core/dictionaries/plans.h"

#include "core/data/sqlite_functions.h"

#include <algorithm>

TPlan::TPlan(Database& db) : TBaza(db, QStringLiteral("select * from [plany]  "))
{
    Query();
}

void TPlan::Query()
{
    rows_.clear();
    ::Query q(db_, SQL);
    q.exec();
    while (q.next())
        rows_.append({q.toInt64(QStringLiteral("IDPlanu")), q.text(QStringLiteral("NazwaPlanu")).trimmed(),
                      q.flag(QStringLiteral("ukryj")), q.toInt64(QStringLiteral("idMiasta")),
                      q.toInt64(QStringLiteral("PoziomStudiow"))});
    // Table order is the key order on both databases.
    branches_.clear();
    ::Query m(db_, QStringLiteral("select * from miasta order by id"));
    m.exec();
    while (m.next())
        branches_.append({m.toInt64(QStringLiteral("id")), m.text(QStringLiteral("miasto")).trimmed(), m.text(QStringLiteral("litera"))});
    levels_.clear();
    ::Query p(db_, QStringLiteral("select * from PoziomStudiow"));
    p.exec();
    while (p.next())
        levels_.insert(p.toInt64(QStringLiteral("idps")), p.text(QStringLiteral("NazwaPoziomuStudiow")));
}

const TPlan::Row* TPlan::find(qint64 id) const
{
    for (const Row& r : rows_)
        if (r.id == id)
            return &r;
    return nullptr;
}

void TPlan::GetListaPlanow(QStringList& Lista, bool)
{
    // Re-reads first, so the list takes in plans added or hidden since the last read.
    Query();
    Lista.clear();
    for (const Row& r : std::as_const(rows_))
        if (!r.ukryj)
            Lista << shownPlanName(r.nazwa, branches_);
    // Sorting happens after the names are converted, so the order follows branch names, not code
    // letters.
    std::sort(Lista.begin(), Lista.end(), [](const QString& a, const QString& b) { return comparePolish(a, b) < 0; });
}

QString TPlan::GetNazwa(qint64 IDPlanu) const
{
    const Row* r = find(IDPlanu);
    return r ? shownPlanName(r->nazwa, branches_) : QString();
}

qint64 TPlan::GetID(const QString& NazwaPlanu) const
{
    // A name in which no branch name occurs is compared unchanged.
    const QString stored = storedPlanName(NazwaPlanu, branches_);
    for (const Row& r : rows_)
        if (r.nazwa == stored)
            return r.id;
    return -1;
}

qint64 TPlan::GetidMiasta(qint64 IDPlanu) const
{
    const Row* r = find(IDPlanu);
    return r ? r->idMiasta : 0;
}

QString TPlan::GetNazwaMiasta(qint64 IDPlanu) const
{
    const qint64 branch = GetidMiasta(IDPlanu);
    for (const Branch& b : branches_)
        if (b.id == branch)
            return b.miasto;
    return {};
}

qint64 TPlan::GetPoziomStudiow(qint64 IDPlanu) const
{
    const Row* r = find(IDPlanu);
    return r ? r->poziom : 0;
}

QString TPlan::GetNazwaPoziomuStudiow(qint64 IDPlanu, bool Slownie) const
{
    const Row* r = find(IDPlanu);
    // Empty both for an unknown plan and for a level key that PoziomStudiow lacks.
    if (!r || !levels_.contains(r->poziom))
        return {};
    QString name = levels_.value(r->poziom);
    if (Slownie) {
        name.replace(QStringLiteral("II "), QStringLiteral("drugiego "));
        // "II " goes first because "I " is its tail: the other order would turn "Studia II
        // stopnia" into "Studia Ipierwszego stopnia".
        name.replace(QStringLiteral("I "), QStringLiteral("pierwszego "));
    }
    return name;
}

void TPlan::GetMiasta(QStringList& Lista) const
{
    Lista.clear();
    for (const Branch& b : branches_)
        Lista << b.miasto;
}
