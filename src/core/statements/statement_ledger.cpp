/*
 * Reads what a statement's analysis needs from the ledgers of the students its lines were matched
 * to, and writes the few rows that a charge proposal and the statement register call for.
 * loadStatementLedgers fills one StatementLedger per student with three chunked queries run
 * through forChunks. equalTransfers then answers from the loaded transfers alone, without touching
 * the database. writeStatementCharges titles untitled charges and applies splits in batches, each
 * batch in its own transaction, and each split goes through splitCharge, which writes nothing when
 * the charge changed since it was read. statementRegisterRow and setStatementValue keep the
 * statement's row in Wyciagi.
 */
#include "core/statements/statement_ledger.h"

#include "core/data/database.h"
#include "core/data/transaction.h"
#include "core/statements/posted_lines.h"

namespace {
// The number of ids bound per query, so that thousands of students give several queries of at most
// 400 placeholders each.
constexpr int chunk = 400;

// Runs sqlBefore, the placeholder list and sqlAfter once for each chunk of ids, binds the same
// extra params each time and hands every row to `each`. For example, 900 ids make three queries of
// 400, 400 and 100 ids. An empty list runs no query at all.
template <typename Each>
void forChunks(Database& db, const QList<qint64>& ids, const QString& sqlBefore, const QString& sqlAfter, SqlParams params, Each each)
{
    for (qsizetype from = 0; from < ids.size(); from += chunk) {
        const QList<qint64> part = ids.mid(from, chunk);
        Query q(db, sqlBefore + Dialect::inList(QStringLiteral("s"), int(part.size())) + sqlAfter);
        q.bindList(QStringLiteral("s"), part).bind(params).exec();
        while (q.next())
            each(q);
    }
}
}

int StatementLedger::equalTransfers(const QDate& day, const Money& amount) const
{
    Money sum;
    int equal = 0;
    bool any = false;
    for (const auto& [date, kwota] : transfers) {
        if (date != day)
            continue;
        any = true;
        equal += kwota == amount;
        sum += kwota;
    }
    // Exact payments win: two 300,00 transfers on the day against an amount of 300,00 give 2. With
    // none exact, the day's total decides: 500,00 and 20,50 against 520,50 give 1. No transfer on
    // the day, or a total that differs, gives 0.
    return equal > 0 ? equal : int(any && sum == amount);
}

QHash<qint64, StatementLedger> loadStatementLedgers(Database& db, const QSet<qint64>& students, const QDate& from, const QDate& to)
{
    QHash<qint64, StatementLedger> ledgers;
    QList<qint64> ids(students.begin(), students.end());
    // Sorted so that the same set of students always gives the same chunks, and so the same
    // queries.
    std::sort(ids.begin(), ids.end());
    // Every requested student gets a ledger even when no rows come back, so a lookup by any of
    // these ids finds one.
    for (qint64 id : ids)
        ledgers[id];
    // Rows come ordered by student, due date and id, so each student's charges are appended in
    // due-date order, with ties broken by id.
    forChunks(db, ids,
              QStringLiteral("select IDObciazenia, IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, idtranszy, lcid from obciazenia "
                             "where IDStudenta in ("),
              QStringLiteral(") and (coalesce(Zaplacone,0)=0 or coalesce(ZaCo,'')='') order by IDStudenta, DataWymagalnosci, IDObciazenia"), {},
              [&](Query& q) {
                  ProposalCharge c;
                  c.id = q.toInt64(QStringLiteral("IDObciazenia"));
                  c.kwota = q.money(QStringLiteral("Kwota"));
                  c.zaco = q.text(QStringLiteral("ZaCo"));
                  c.zaplacone = q.flag(QStringLiteral("Zaplacone"));
                  c.idtranszy = q.toInt64(QStringLiteral("idtranszy"));
                  c.lcid = q.toInt(QStringLiteral("lcid"), 1045);
                  c.dataWymagalnosci = q.date(QStringLiteral("DataWymagalnosci"));
                  ledgers[q.toInt64(QStringLiteral("IDStudenta"))].charges << c;
              });
    // `distinct` gives one row per student who has any payment with the term flag set.
    forChunks(db, ids, QStringLiteral("select distinct IDStudenta from wplaty where IDStudenta in ("),
              QStringLiteral(") and coalesce(zterminem,0)=1"), {},
              [&](Query& q) { ledgers[q.toInt64(QStringLiteral("IDStudenta"))].zterminem = true; });
    // Payments a recorded statement line made are that line's, counted by its record.
    const QString unrecorded = postedLinesKept(db) ? QStringLiteral(" and not exists (select 1 from WyciagiWprowadzone m where m.idw=wplaty.IDW)"
                                                                    " and not exists (select 1 from WyciagiWprowadzone m where m.idwnoty=wplaty.IDW)")
                                                   : QString();
    // The range is half-open up to the day after `to`, so every payment dated on the last day is
    // counted. The `unrecorded` filter drops payments made by a recorded line, whether as payment
    // or as interest note, but only when recorded lines are kept.
    forChunks(db, ids, QStringLiteral("select IDStudenta, Data, Kwota from wplaty where IDStudenta in ("),
              QStringLiteral(") and Data>= :od and Data< :do and Sposob='Przelew'") + unrecorded,
              {{QStringLiteral("od"), from}, {QStringLiteral("do"), to.addDays(1)}}, [&](Query& q) {
                  ledgers[q.toInt64(QStringLiteral("IDStudenta"))].transfers << std::pair(q.date(QStringLiteral("Data")), q.money(QStringLiteral("Kwota")));
              });
    return ledgers;
}

namespace {
// The charge lowered and its remainder added, inside the caller's transaction.
qint64 splitCharge(Database& db, const StatementChargeWrites::Split& split, qint64 chargeId)
{
    const ProposalCharge& charge = split.charge;
    // The update takes effect only while the row still has the amount and unpaid state the
    // proposal read; a change made elsewhere leaves it touching no row. A charge of 500,00 with a
    // remainder of 200,00 becomes 300,00.
    const int lowered = db.exec(QStringLiteral("update obciazenia set Kwota= :nowa where IDObciazenia= :id and IDStudenta= :s and Kwota= :stara "
                                               "and coalesce(Zaplacone,0)=0"),
                                {{QStringLiteral("nowa"), charge.kwota - split.remainder},
                                 {QStringLiteral("id"), chargeId},
                                 {QStringLiteral("s"), split.studentId},
                                 {QStringLiteral("stara"), charge.kwota}});
    // Returning 0 tells the caller nothing was written, and the insert of the remainder is
    // skipped.
    if (lowered != 1)
        return 0;
    // The remainder becomes a new unpaid charge of the same student, with the old charge's due
    // date and lcid. It takes the old charge's title, or the default title when the old one had
    // none.
    Query insert(db, db.dialect().returningKey(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, Zaplacone, "
                                                              "IDW, idtranszy, lcid) values (:s, :k, :z, :d, 1, 0, 0, 0, :l)"),
                                               QStringLiteral("IDObciazenia")));
    insert
        .bind({{QStringLiteral("s"), split.studentId},
               {QStringLiteral("k"), split.remainder},
               {QStringLiteral("z"), charge.zaco.isEmpty() ? defaultChargeTitle : charge.zaco},
               {QStringLiteral("d"), charge.dataWymagalnosci},
               {QStringLiteral("l"), charge.lcid}})
        .exec();
    return insert.insertedKey();
}
}

QHash<qint64, qint64> writeStatementCharges(Database& db, const StatementChargeWrites& writes)
{
    // Each batch of 250 rows commits on its own, so a failure in a later batch leaves the earlier
    // batches committed.
    constexpr int perTransaction = 250;
    for (qsizetype from = 0; from < writes.untitled.size(); from += perTransaction) {
        Transaction tx(db);
        // Unless someone titled it meanwhile.
        Query q(db, QStringLiteral("update obciazenia set ZaCo= :z where IDObciazenia= :id and coalesce(ZaCo,'')=''"));
        for (qint64 id : writes.untitled.mid(from, perTransaction))
            q.bind({{QStringLiteral("z"), defaultChargeTitle}, {QStringLiteral("id"), id}}).exec();
        tx.commit();
    }
    QHash<qint64, qint64> ids;
    for (qsizetype from = 0; from < writes.splits.size(); from += perTransaction) {
        Transaction tx(db);
        QHash<qint64, qint64> part;
        for (const auto& split : writes.splits.mid(from, perTransaction)) {
            // A positive id is a stored charge. A provisional, negative id is an earlier split's
            // remainder, looked up first among the committed batches and then in this batch. An
            // unknown id, or a 0 left by a failed split, gives 0: nothing is written and the chain
            // of remainders stops there. A split must therefore come after the split that created
            // its charge.
            const qint64 charge = split.charge.id > 0 ? split.charge.id : ids.value(split.charge.id, part.value(split.charge.id));
            part.insert(split.provisional, charge > 0 ? splitCharge(db, split, charge) : 0);
        }
        tx.commit();
        // Merged only after the commit, so `ids` holds keys of committed batches alone.
        ids.insert(part);
    }
    return ids;
}

qint64 statementRegisterRow(Database& db, const QDate& date, const QString& csv)
{
    // With several rows for the date, min(id) reuses the earliest one; `csv` is stored only when a
    // row is added.
    const QVariant found = db.scalar(QStringLiteral("select min(id) from Wyciagi where data= :d"), {{QStringLiteral("d"), date}});
    if (!found.isNull())
        return found.toLongLong();
    Query insert(db, db.dialect().returningKey(QStringLiteral("insert into Wyciagi (data, csv, wyciag, wartosc, uwagi, spr, byl, numer, new) "
                                                              "values (:d, :c, '', :w, '', 1, 1, '0', 1)"),
                                               QStringLiteral("id")));
    // A new row starts with an empty bank page and a default Money value until setStatementValue
    // writes one. writeStatementPage later refuses to show such an empty page.
    insert.bind({{QStringLiteral("d"), date}, {QStringLiteral("c"), csv}, {QStringLiteral("w"), Money()}}).exec();
    return insert.insertedKey();
}

void setStatementValue(Database& db, qint64 row, const Money& wartosc)
{
    // Updates by id alone; an id with no row changes nothing.
    db.exec(QStringLiteral("update Wyciagi set wartosc= :w where id= :id"), {{QStringLiteral("w"), wartosc}, {QStringLiteral("id"), row}});
}
