/*
 * Resolves modes of study by name within a plan, turning plan names into plan keys through the
 * TPlan it holds. It caches the ids, names and plan keys of the tryby table.
 */
#include "core/dictionaries/modes.h"

#include "core/dictionaries/plans.h"

TTryb::TTryb(Database& db, const TPlan& plany) : TBaza(db, QStringLiteral("select * from tryby  ")), plany_(plany)
{
    Query();
}

void TTryb::Query()
{
    rows_ = readNamedRows(QStringLiteral("IDTrybu"), QStringLiteral("NazwaTrybu"), QStringLiteral("Plan"));
}

QString TTryb::GetNazwa(qint64 IDTrybu) const
{
    const NamedRow* r = findRow(rows_, IDTrybu);
    return r ? r->nazwa : QString();
}

QString TTryb::GetNazwaOdmiana(qint64 IDTrybu) const
{
    // For example, "Niestacjonarne" gives "Niestacjonarne", while an unknown key gives an empty
    // name and so "Stacjonarne".
    return GetNazwa(IDTrybu).contains(QStringLiteral("Nie")) ? QStringLiteral("Niestacjonarne") : QStringLiteral("Stacjonarne");
}

qint64 TTryb::GetID(const QString& NazwaTrybu, const QString& NazwaPlanu) const
{
    return GetID(NazwaTrybu, plany_.GetID(NazwaPlanu));
}

qint64 TTryb::GetID(const QString& NazwaTrybu, qint64 IDPlanu) const
{
    return findKey(rows_, NazwaTrybu, IDPlanu);
}

void TTryb::GetListaTrybow(qint64 IDPlanu, QStringList& Lista)
{
    // The list is read afresh, filtered by plan, and fillNames then re-reads the cache as well.
    fillNames(QStringLiteral("select NazwaTrybu from tryby where [plan]=:p order by NazwaTrybu"), QStringLiteral("p"), IDPlanu, Lista);
}

void TTryb::GetListaTrybow(const QString& NazwaPlanu, QStringList& Lista)
{
    GetListaTrybow(plany_.GetID(NazwaPlanu), Lista);
}
