/*
 * Reads and extends the article table artsp. listArticles reads every row in key order, and the
 * private readAll indexes those rows by title. ensureArticles first does a lock-free read to
 * decide whether any title is missing. Only then does it open a transaction, lock, read again and
 * insert.
 */
#include "core/documents/articles.h"

#include "core/data/database.h"
#include "core/data/transaction.h"

#include <QSet>

namespace {
QHash<QString, Article> readAll(Database& db)
{
    QHash<QString, Article> byTitle;
    // With duplicate titles the later row in key order replaces the earlier one, so the highest
    // key wins.
    for (const Article& a : listArticles(db))
        byTitle.insert(a.opis, a);
    return byTitle;
}
}

QList<Article> listArticles(Database& db)
{
    QList<Article> list;
    Query q = db.query(QStringLiteral("select ida, opis, indeks from artsp order by ida"));
    q.exec();
    while (q.next())
        list.append({q.toInt64(QStringLiteral("ida")), q.text(QStringLiteral("opis")), q.text(QStringLiteral("indeks"))});
    return list;
}

EnsuredArticles ensureArticles(Database& db, const QStringList& titles)
{
    EnsuredArticles result;
    result.byTitle = readAll(db);
    QStringList wanted;
    for (const QString& t : titles)
        if (!result.byTitle.contains(t) && !wanted.contains(t))
            wanted << t;
    // When nothing is missing there is no transaction and no lock, and byTitle holds every
    // article, not only the ones asked for.
    if (wanted.isEmpty())
        return result;

    // Under the write lock the table is read again: what another
    // workstation added in between is found here and not added twice.
    Transaction tx(db);
    if (const QString lock = db.dialect().seriesLock(); !lock.isEmpty())
        db.exec(lock, {{QStringLiteral("r"), QStringLiteral("artsp")}});
    result.byTitle = readAll(db);
    for (const QString& t : wanted) {
        if (result.byTitle.contains(t))
            continue;
        Query q = db.query(db.dialect().returningKey(QStringLiteral("insert into artsp (opis, indeks) values (:o, :i)"), QStringLiteral("ida")));
        q.bind({{QStringLiteral("o"), t}, {QStringLiteral("i"), newArticleIndex}}).exec();
        result.byTitle.insert(t, {q.insertedKey(), t, newArticleIndex});
        result.added << t;
    }
    tx.commit();
    return result;
}
