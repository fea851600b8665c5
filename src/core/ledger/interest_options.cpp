/*
 * Reads and stores the per-student settings of the "Zaawansowane" dialog in `studenci`. The save
 * rereads the stored row inside its own transaction, both to detect a removed student and to
 * decide whether the person field is replaced.
 */
#include "core/ledger/interest_options.h"

#include "core/data/database.h"
#include "core/data/transaction.h"

namespace {
constexpr int textWidth = 250;
constexpr int personWidth = 50;
}

std::optional<InterestOptions> loadInterestOptions(Database& db, qint64 studentId)
{
    Query q(db, QStringLiteral("select jakieodsetki, od, ileu, zmiana, jakiesaldo, powodzmiany, ktozmienil from studenci where ID= :id"));
    q.bind(QStringLiteral("id"), studentId).exec();
    if (!q.next())
        return std::nullopt;
    InterestOptions o;
    // Any stored value other than 1, null included, reads as 0. For example 2 reads as umowne.
    o.jakieodsetki = q.toInt(QStringLiteral("jakieodsetki"), 0) == 1 ? 1 : 0;
    // An empty column reads as true.
    o.od = q.isNull(QStringLiteral("od")) || q.flag(QStringLiteral("od"));
    o.ileu = q.optionalMoney(QStringLiteral("ileu"));
    o.zmiana = q.flag(QStringLiteral("zmiana"));
    o.jakiesaldo = q.optionalMoney(QStringLiteral("jakiesaldo"));
    o.powodzmiany = q.text(QStringLiteral("powodzmiany"));
    o.ktozmienil = q.text(QStringLiteral("ktozmienil"));
    return o;
}

QString saveInterestOptions(Database& db, qint64 studentId, InterestOptions o, const QString& who)
{
    Transaction tx(db);
    // Read inside the transaction, so the comparison below uses the row as it is at the moment of
    // writing.
    const std::optional<InterestOptions> stored = loadInterestOptions(db, studentId);
    if (!stored)
        return QStringLiteral("Nie znaleziono studenta. Mógł zostać usunięty.");
    // Only a change of the tuition amount replaces the person with `who`. Otherwise the caller's
    // `ktozmienil` is stored as given.
    if (o.jakiesaldo != stored->jakiesaldo)
        o.ktozmienil = who;
    db.exec(QStringLiteral("update studenci set jakieodsetki= :j, od= :od, ileu= :ileu, zmiana= :z, jakiesaldo= :js, "
                           "powodzmiany= :p, ktozmienil= :k where ID= :id"),
            {{QStringLiteral("j"), o.jakieodsetki},
             {QStringLiteral("od"), o.od},
             {QStringLiteral("ileu"), o.ileu ? SqlValue(*o.ileu) : SqlValue()},
             {QStringLiteral("z"), o.zmiana},
             {QStringLiteral("js"), o.jakiesaldo ? SqlValue(*o.jakiesaldo) : SqlValue()},
             {QStringLiteral("p"), o.powodzmiany.left(textWidth)},
             {QStringLiteral("k"), o.ktozmienil.left(personWidth)},
             {QStringLiteral("id"), studentId}});
    tx.commit();
    return {};
}
