/*
 * Lookups behind choosing a new charge, plus deleting a template. Each function runs one query and
 * maps its rows onto the header's small structs, leaving `DbError` to the caller. `removeTemplate`
 * alone catches `DbError`: it logs the error and returns its message instead.
 */
#include "core/ledger/charge_catalog.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/data/error_log.h"

QStringList ChargeCatalog::usedTitles(Database& db)
{
    QStringList titles;
    // The dialect builds the distinct-values query text for `obciazenia.ZaCo`.
    Query q(db, db.dialect().distinctValues(QStringLiteral("obciazenia"), QStringLiteral("ZaCo")));
    q.exec();
    while (q.next())
        titles.append(q.value(0).toString());
    return titles;
}

QList<ChargeCatalog::Template> ChargeCatalog::templates(Database& db)
{
    QList<Template> rows;
    Query q(db, QStringLiteral("select tytul, kwota, lcid from ObciazeniaWzorcowe order by tytul"));
    q.exec();
    while (q.next())
        rows.append({q.text(QStringLiteral("tytul")), q.money(QStringLiteral("kwota")), normaliseLcid(q.value(QStringLiteral("lcid")))});
    return rows;
}

QString ChargeCatalog::removeTemplate(Database& db, const QString& tytul, const QString& who)
{
    try {
        // Removes every row with that title; a title that matches no row is not an error and also
        // returns an empty string.
        db.exec(QStringLiteral("delete from ObciazeniaWzorcowe where tytul= :t"), {{QStringLiteral("t"), tytul}});
        return {};
    } catch (const DbError& e) {
        // The error is logged under `who` before its message is handed back to the caller.
        SaveErrorLog(db, e.fullText(), QStringLiteral("DbError"), who);
        return e.message();
    }
}

QList<ChargeCatalog::Currency> ChargeCatalog::currencies(Database& db)
{
    QList<Currency> rows;
    Query q(db, QStringLiteral("select name, code from lcid"));
    q.exec();
    while (q.next())
        rows.append({q.text(QStringLiteral("name")), q.toInt(QStringLiteral("code"), 1045)});
    return rows;
}

QList<ChargeCatalog::Tranche> ChargeCatalog::activeTranches(Database& db)
{
    QList<Tranche> rows;
    // A null `aktywna` counts as active, the same as any non-zero value.
    Query q(db, QStringLiteral("select idtranszy, nazwa from transze where aktywna is null or aktywna<>0 order by nazwa"));
    q.exec();
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("idtranszy")), q.text(QStringLiteral("nazwa"))});
    return rows;
}

QString ChargeCatalog::trancheName(Database& db, qint64 id)
{
    // When no tranche has that key, `scalar`'s result is turned into a string here; the header
    // documents this case as empty.
    return db.scalar(QStringLiteral("select nazwa from transze where idtranszy= :t"), {{QStringLiteral("t"), id}}).toString();
}
