/*
 * Checks and rewrites the numbering of one document kind's series. `auditSeries` reads one year's
 * numbers and passes them to `auditNumbers`, together with the waiting room's reserved numbers
 * when the kind is an invoice. `renumberSeries` calls `lockSeries` and then collects two lists in
 * a fixed order: the documents from a start date, and for invoices the waiting-room rows up to the
 * series end. It asks `renumber` for a plan and writes the plan row by row. Both functions do all
 * their work inside a `Transaction` and commit only after the last read or write.
 */
#include "core/invoicing/series_maintenance.h"

#include "core/data/database.h"
#include "core/data/transaction.h"
#include "core/invoicing/numbering.h"

namespace {
// Numbers held in `poczekalnia`; rows whose `numer` is null are filtered out by the query, and a
// number stored twice appears once in the set.
QSet<int> waitingNumbers(Database& db)
{
    QSet<int> numbers;
    Query q(db, QStringLiteral("select numer from poczekalnia where numer is not null"));
    q.exec();
    while (q.next())
        numbers.insert(q.value(0).toInt());
    return numbers;
}
}

SeriesAudit auditSeries(Database& db, DocumentKind kind, int year)
{
    Transaction tx(db);
    QList<int> numbers;
    // One year's documents through the index on the date that gives the
    // year (the payment's date, or the document's own), never every year's:
    // payments of the year first, each one's documents by the payment's key.
    const QString from = yearFromDocumentDate(kind) ? QStringLiteral("faktury f inner join wplaty w on w.IDW=f.IDWplaty where ")
                                                    : QStringLiteral("wplaty w cross join faktury f where f.IDWplaty=w.IDW and ");
    // Each variant of `from` ends with "where " or "and ", so the condition from `seriesCondition`
    // joins onto it directly.
    Query q(db, QStringLiteral("select f.Numer from ") + from + seriesCondition(kind));
    bindSeries(q, kind, year);
    q.exec();
    while (q.next())
        numbers << q.value(0).toInt();
    // Only the invoice series takes the reserved numbers into account; every other kind is audited
    // against an empty set.
    const SeriesAudit audit = auditNumbers(numbers, kind == DocumentKind::Invoice ? waitingNumbers(db) : QSet<int>());
    tx.commit();
    return audit;
}

int renumberSeries(Database& db, DocumentKind kind, const QDate& start, int first, const std::function<void(int, int)>& progress)
{
    // This refusal comes before the transaction is opened, so a bad `first` reads and writes
    // nothing.
    if (first < 1)
        throw NumberRefused(numberNotPositiveMessage);
    // The same column filters by start date, orders the rows and is returned as `dzien`, so one
    // date decides both selection and order.
    const QString column = yearFromDocumentDate(kind) ? QStringLiteral("f.data") : QStringLiteral("w.DataZaplaty");
    Transaction tx(db);
    // Called inside the transaction and before any row of the series is read.
    lockSeries(db, kind, start.year());
    std::vector<RenumberDocument> documents;
    {
        // Ordering by date and then by `IDFaktury` gives same-day documents a fixed order. For
        // example, two documents dated the same day with keys 7 and 9 receive consecutive numbers,
        // 7 first.
        Query q(db, QStringLiteral("select f.IDFaktury, ") + column + QStringLiteral(" as dzien from faktury f inner join wplaty w on w.IDW=f.IDWplaty where ")
                        + seriesCondition(kind) + QStringLiteral(" and ") + column + QStringLiteral(">= :start order by ") + column
                        + QStringLiteral(", f.IDFaktury"));
        bindSeries(q, kind, start.year());
        q.bind(QStringLiteral("start"), start);
        q.exec();
        while (q.next())
            documents.push_back({q.toInt64(QStringLiteral("IDFaktury")), q.date(QStringLiteral("dzien"))});
    }
    std::vector<RenumberWaiting> waiting;
    const bool invoice = kind == DocumentKind::Invoice;
    if (invoice) {
        // Waiting rows run from `start` up to, but not including, `seriesEnd(start.year())`.
        // Documents are bounded by the year through `seriesCondition` and `bindSeries`.
        Query q(db, QStringLiteral("select id, data from poczekalnia where data>= :start and data< :do order by data, id"));
        q.bind({{QStringLiteral("start"), start}, {QStringLiteral("do"), seriesEnd(start.year())}});
        q.exec();
        while (q.next())
            waiting.push_back({q.toInt64(QStringLiteral("id")), q.date(QStringLiteral("data"))});
    }
    // The plan holds (key, number) pairs for documents and for waiting rows separately; `invoice`
    // is passed on along with the two lists.
    const Renumbering plan = renumber(documents, waiting, first, invoice);
    // `progress` is called once per row written. For example, with 3 documents and 2 waiting rows
    // it is told (1,5) through (5,5), documents first.
    const int total = int(plan.documents.size() + plan.waiting.size());
    int done = 0;
    const auto tell = [&] {
        if (progress)
            progress(++done, total);
    };
    // Prepared once and rebound for each row of the plan.
    Query setDocument(db, QStringLiteral("update faktury set Numer= :n where IDFaktury= :id"));
    for (const auto& [id, n] : plan.documents) {
        setDocument.bind({{QStringLiteral("n"), n}, {QStringLiteral("id"), id}}).exec();
        tell();
    }
    Query setWaiting(db, QStringLiteral("update poczekalnia set numer= :n where id= :id"));
    for (const auto& [id, n] : plan.waiting) {
        setWaiting.bind({{QStringLiteral("n"), n}, {QStringLiteral("id"), id}}).exec();
        tell();
    }
    tx.commit();
    // Counts only documents; renumbered waiting-room rows are not included in the result.
    return int(plan.documents.size());
}
