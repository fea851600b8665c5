/*
 * Gives ledger tests helpers that write rows straight into the tables with fixed defaults and
 * return their generated keys. Each insert goes through the dialect's returningKey wrapper and
 * Query::insertedKey, so one helper fits each database the tests run on.
 */
#pragma once

#include "core/data/database.h"
#include "core/util/money.h"
#include "support/test_database.h"

// Students, charges, issued documents and waiting-room entries written
// straight into the tables, for the payment and numbering services to read.
class LedgerTest : public DatabaseTest {
protected:
    // The student gets fixed names, lcid 1045 and payer 0; `settled` goes to rozliczone, which the
    // payment service refuses to book against.
    qint64 addStudent(const QString& album, bool settled = false)
    {
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into studenci (Nazwisko, Imie, NumerAlbumu, status, lcid, rozliczone, idplatnika, StudentNeedInv) "
                                     "values ('Żak', 'Jan', :a, 0, 1045, :r, 0, 0)"), QStringLiteral("ID")));
        q.bind({{QStringLiteral("a"), album}, {QStringLiteral("r"), settled}}).exec();
        return q.insertedKey();
    }
    // The charge is written unpaid and unassigned (Zaplacone 0, IDW 0), so a payment can take it;
    // lcid 1031 instead of 1045 gives a charge in another currency.
    qint64 addCharge(qint64 student, const QString& title, const Money& amount, const QDate& due, int lcid = 1045, qint64 tranche = 0)
    {
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, Zaplacone, IDW, idtranszy, lcid) "
                                     "values (:s, :k, :z, :d, 1, 0, 0, :t, :l)"), QStringLiteral("IDObciazenia")));
        q.bind({{QStringLiteral("s"), student}, {QStringLiteral("k"), amount}, {QStringLiteral("z"), title}, {QStringLiteral("d"), due},
                {QStringLiteral("t"), tranche}, {QStringLiteral("l"), lcid}})
            .exec();
        return q.insertedKey();
    }
    // An issued document: a payment dated `paid` and its document of `status`
    // (NULL for an invoice made by the shared system) dated `documentDate`.
    qint64 addDocument(int numer, const QVariant& status, const QDate& paid, const QDate& documentDate = {})
    {
        // The payment belongs to student 0 with amount 0; only its dates matter to the documents
        // numbered against it.
        Query w(db(), db().dialect().returningKey(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, lcid) values (0, 'x', :d, 0, 'Przelew', :d, 1045)"), QStringLiteral("IDW")));
        w.bind(QStringLiteral("d"), paid).exec();
        const qint64 idw = w.insertedKey();
        // An invalid documentDate makes the document carry the payment date; a null status is
        // stored as SQL NULL, not as empty text.
        db().exec(QStringLiteral("insert into faktury (IDWplaty, Numer, status, data) values (:w, :n, :s, :d)"),
                  {{QStringLiteral("w"), idw}, {QStringLiteral("n"), numer},
                   {QStringLiteral("s"), status.isNull() ? SqlValue() : SqlValue(status.toString())},
                   {QStringLiteral("d"), documentDate.isValid() ? documentDate : paid}});
        // Returns the payment key, not the document's, since documents are found through IDWplaty.
        return idw;
    }
    void addWaiting(int numer, const QDate& day)
    {
        db().exec(QStringLiteral("insert into poczekalnia (kwota, data, numer) values (0, :d, :n)"),
                  {{QStringLiteral("d"), day}, {QStringLiteral("n"), numer}});
    }
    // Reads the first column of the first row as an integer, for counts as well as max().
    qint64 count(const QString& sql) { return db().scalar(sql).toLongLong(); }
};
