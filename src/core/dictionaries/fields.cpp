/*
 * Resolves fields of study by name within a mode, using the TTryb it was given to turn mode and
 * plan names into a mode key. Ids, names and mode keys are cached from the kierunki table at
 * construction.
 */
#include "core/dictionaries/fields.h"

#include "core/dictionaries/modes.h"

TKierunek::TKierunek(Database& db, const TTryb& tryby) : TBaza(db, QStringLiteral("select * from kierunki  ")), tryby_(tryby)
{
    Query();
}

void TKierunek::Query()
{
    rows_ = readNamedRows(QStringLiteral("IDKierunku"), QStringLiteral("NazwaKierunku"), QStringLiteral("Tryb"));
}

QString TKierunek::GetNazwa(qint64 idKierunku) const
{
    const NamedRow* r = findRow(rows_, idKierunku);
    return r ? r->nazwa : QString();
}

qint64 TKierunek::GetID(const QString& NazwaKierunku, const QString& NazwaTrybu, const QString& NazwaPlanu) const
{
    // The plan name is the shown one; TTryb passes it to TPlan, which turns it back into its
    // stored form.
    return GetID(NazwaKierunku, tryby_.GetID(NazwaTrybu, NazwaPlanu));
}

qint64 TKierunek::GetID(const QString& NazwaKierunku, qint64 IDTrybu) const
{
    return findKey(rows_, NazwaKierunku, IDTrybu);
}

void TKierunek::GetListaKierunkow(qint64 IDTrybu, QStringList& Lista)
{
    // The list comes from a fresh filtered query, not from the cache.
    fillNames(QStringLiteral("select NazwaKierunku from Kierunki where tryb=:t order by NazwaKierunku"), QStringLiteral("t"), IDTrybu,
              Lista);
}

void TKierunek::GetListaKierunkow(const QString& NazwaTrybu, qint64 IDPlanu, QStringList& lista)
{
    GetListaKierunkow(tryby_.GetID(NazwaTrybu, IDPlanu), lista);
}
