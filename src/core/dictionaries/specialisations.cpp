/*
 * Caches specialisations by name and field, together with four tuition amounts and one LCID per
 * row, and writes tuition changes to both the database and the cache. Name lookups go through the
 * TKierunek it holds, which in turn goes through modes and plans. The cache also holds
 * specialisations marked NiePokazuj; only the name lists leave them out.
 */
#include "core/dictionaries/specialisations.h"

#include "core/dictionaries/fields.h"

namespace {
// Indexed by Amount, so the order here must stay M, S, R, L.
const char* const amountColumns[] = {"CzesneM", "CzesneS", "CzesneR", "CzesneL"};
}

TSpecjalnosc::TSpecjalnosc(Database& db, const TKierunek& kierunki)
    : TBaza(db, QStringLiteral("select * from specjalnosci  ")), kierunki_(kierunki)
{
    Query();
}

void TSpecjalnosc::Query()
{
    rows_.clear();
    tuition_.clear();
    ::Query q(db_, SQL);
    q.exec();
    while (q.next()) {
        const qint64 id = q.toInt64(QStringLiteral("IDSpecjalnosci"));
        rows_.append({id, q.text(QStringLiteral("NazwaSpecjalnosci")).trimmed(), q.toInt64(QStringLiteral("Kierunek"))});
        Tuition t;
        for (int i = 0; i < 4; ++i)
            t.amount[i] = q.money(QString::fromLatin1(amountColumns[i]));
        // The 0 passed to toInt is the fallback for a missing value; GetCzesneLCID turns anything
        // under 1000 into 1045.
        t.lcid = q.toInt(QStringLiteral("LCID"), 0);
        tuition_.insert(id, t);
    }
}

QString TSpecjalnosc::GetNazwa(qint64 IDSpecjalnosci) const
{
    const NamedRow* r = findRow(rows_, IDSpecjalnosci);
    return r ? r->nazwa : QString();
}

qint64 TSpecjalnosc::GetID(const QString& NazwaSpecjalnosci, qint64 IDKierunku) const
{
    return findKey(rows_, NazwaSpecjalnosci, IDKierunku);
}

qint64 TSpecjalnosc::GetID(const QString& NazwaSpecjalnosci, const QString& NazwaKierunku, qint64 IDTrybu) const
{
    return GetID(NazwaSpecjalnosci, kierunki_.GetID(NazwaKierunku, IDTrybu));
}

qint64 TSpecjalnosc::GetID(const QString& NazwaSpecjalnosci, const QString& NazwaKierunku, const QString& NazwaPlanu,
                           const QString& NazwaTrybu) const
{
    return GetID(NazwaSpecjalnosci, kierunki_.GetID(NazwaKierunku, NazwaTrybu, NazwaPlanu));
}

void TSpecjalnosc::GetListaSpecjalnosci(qint64 IDKierunku, QStringList& Lista)
{
    // coalesce treats a NULL NiePokazuj as 0, so such specialisations are listed.
    fillNames(QStringLiteral("select NazwaSpecjalnosci From specjalnosci where kierunek=:k and coalesce(NiePokazuj,0)=0 "
                             "order by NazwaSpecjalnosci"),
              QStringLiteral("k"), IDKierunku, Lista);
}

void TSpecjalnosc::GetListaSpecjalnosci(const QString& NazwaKierunku, qint64 IDTrybu, QStringList& Lista)
{
    GetListaSpecjalnosci(kierunki_.GetID(NazwaKierunku, IDTrybu), Lista);
}

Money TSpecjalnosc::amount(qint64 id, Amount which) const
{
    const auto it = tuition_.constFind(id);
    // A key that was absent at the last Query() gives a default Money, not an error.
    return it == tuition_.cend() ? Money() : it->amount[which];
}

Money TSpecjalnosc::GetCzesneMiesieczne(qint64 id) const { return amount(id, M); }
Money TSpecjalnosc::GetCzesneSemestralne(qint64 id) const { return amount(id, S); }
Money TSpecjalnosc::GetCzesneRoczne(qint64 id) const { return amount(id, R); }
Money TSpecjalnosc::GetCzesneLaczne(qint64 id) const { return amount(id, L); }

int TSpecjalnosc::GetCzesneLCID(qint64 IDSpecjalnosci) const
{
    const auto it = tuition_.constFind(IDSpecjalnosci);
    // For example, a stored 1031 is returned as it is, while 0 or any other value under 1000 gives
    // 1045.
    return it != tuition_.cend() && it->lcid >= 1000 ? it->lcid : 1045;
}

void TSpecjalnosc::setAmount(qint64 id, Amount which, int lcid, const Money& value)
{
    const auto it = tuition_.find(id);
    // Only keys present in the cache are written; a row added since the last Query() is left as it
    // is.
    if (it == tuition_.end())
        return;
    // The column name comes from amountColumns, never from caller text. LCID is a single column,
    // so setting one amount changes the currency of all four.
    db_.exec(QStringLiteral("update specjalnosci set %1=:a, LCID=:l where IDSpecjalnosci=:id").arg(QString::fromLatin1(amountColumns[which])),
             {{QStringLiteral("a"), value}, {QStringLiteral("l"), lcid}, {QStringLiteral("id"), id}});
    // Updating the cache after the statement keeps the getters in step without a re-read.
    it->amount[which] = value;
    it->lcid = lcid;
}

void TSpecjalnosc::SetCzesneMiesieczne(qint64 id, int lcid, const Money& a) { setAmount(id, M, lcid, a); }
void TSpecjalnosc::SetCzesneSemestralne(qint64 id, int lcid, const Money& a) { setAmount(id, S, lcid, a); }
void TSpecjalnosc::SetCzesneRoczne(qint64 id, int lcid, const Money& a) { setAmount(id, R, lcid, a); }
void TSpecjalnosc::SetCzesneLaczne(qint64 id, int lcid, const Money& a) { setAmount(id, L, lcid, a); }
