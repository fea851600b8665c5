/*
 * Test base that fills the ledger tables directly with SQL, bypassing the application's own write
 * paths, so report queries can be checked against known rows. Each helper inserts one row and
 * returns its generated key, which later helpers take as a foreign key: a branch feeds a plan, a
 * plan feeds a student, and a student feeds charges and payments. addPayment writes two rows, the
 * payment and then its document, so callers get a payment that already has an invoice.
 */
#pragma once

#include "core/data/database.h"
#include "support/test_database.h"

// A small ledger of two branches at home and one abroad, written straight
// into the tables: students, charges, payments with their documents.
class ReportsTest : public DatabaseTest {
protected:
    // Dereferences the parse result without a check, so only literals known to parse belong here.
    static Money zl(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

    // The dialect rewrites the statement so that the insert hands back the named key column, which
    // insertedKey then reads. Each caller passes the key name because it differs from table to
    // table.
    qint64 insert(const QString& sql, const QString& key, SqlParams params)
    {
        Query q(db(), db().dialect().returningKey(sql, key));
        q.bind(params).exec();
        return q.insertedKey();
    }
    qint64 addBranch(const QString& miasto, const QString& kraj = QStringLiteral("Polska"))
    {
        return insert(QStringLiteral("insert into miasta (miasto, kraj) values (:m, :k)"), QStringLiteral("id"),
                      {{QStringLiteral("m"), miasto}, {QStringLiteral("k"), kraj}});
    }
    qint64 addPlan(const QString& name, qint64 branch)
    {
        return insert(QStringLiteral("insert into plany (NazwaPlanu, idMiasta) values (:n, :b)"), QStringLiteral("IDPlanu"),
                      {{QStringLiteral("n"), name}, {QStringLiteral("b"), branch}});
    }
    // Every student is stored with lcid 1045; status defaults to 0 and the settled flag to false.
    qint64 addStudent(const QString& imie, const QString& nazwisko, const QString& album, qint64 plan, int status = 0,
                      const Money& saldo = {}, bool settled = false)
    {
        return insert(QStringLiteral("insert into studenci (Imie, Nazwisko, NumerAlbumu, Plan, status, lcid, Saldo, rozliczone) "
                                     "values (:i, :n, :a, :p, :s, 1045, :saldo, :r)"),
                      QStringLiteral("ID"),
                      {{QStringLiteral("i"), imie}, {QStringLiteral("n"), nazwisko}, {QStringLiteral("a"), album}, {QStringLiteral("p"), plan},
                       {QStringLiteral("s"), status}, {QStringLiteral("saldo"), saldo}, {QStringLiteral("r"), settled}});
    }
    // Zaplacone is derived from idw: a nonzero idw marks the charge paid and links it to that
    // payment, while the default 0 leaves it open. Dodano is always written as 1.
    qint64 addCharge(const SqlValue& student, const QString& title, const Money& amount, const QDate& due, qint64 idw = 0,
                     qint64 tranche = 0, int lcid = 1045)
    {
        return insert(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, Zaplacone, IDW, idtranszy, lcid) "
                                     "values (:s, :k, :z, :d, 1, :zap, :w, :t, :l)"),
                      QStringLiteral("IDObciazenia"),
                      {{QStringLiteral("s"), student}, {QStringLiteral("k"), amount}, {QStringLiteral("z"), title}, {QStringLiteral("d"), due},
                       {QStringLiteral("zap"), idw != 0}, {QStringLiteral("w"), idw}, {QStringLiteral("t"), tranche}, {QStringLiteral("l"), lcid}});
    }
    // A payment and its invoice (status NULL, as the shared system writes it).
    qint64 addPayment(qint64 student, const Money& amount, const QDate& paid, const QString& sposob, int numer,
                      const SqlValue& lcid = 1045, qint64 tranche = 0, const QString& title = QStringLiteral("Czesne"))
    {
        // Data and DataZaplaty both get the paid day, so the payment's entry date and payment date
        // match.
        const qint64 idw = insert(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, lcid, idtranszy) "
                                                 "values (:s, :z, :d, :k, :sp, :d2, :l, :t)"),
                                  QStringLiteral("IDW"),
                                  {{QStringLiteral("s"), student}, {QStringLiteral("z"), title}, {QStringLiteral("d"), paid},
                                   {QStringLiteral("k"), amount}, {QStringLiteral("sp"), sposob}, {QStringLiteral("d2"), paid},
                                   {QStringLiteral("l"), lcid}, {QStringLiteral("t"), tranche}});
        // The document is stamped at 9:00 on the payment day and carries the payment's title.
        addDocument(idw, SqlValue(), numer, QDateTime(paid, QTime(9, 0)), title);
        return idw;
    }
    void addDocument(qint64 idw, const SqlValue& status, int numer, const QDateTime& when, const QString& title,
                     const SqlValue& kwotaKor = SqlValue())
    {
        // Uses db().exec instead of insert because no key of the document is needed; KwotaKor
        // stays NULL unless a value is given.
        db().exec(QStringLiteral("insert into faktury (IDWplaty, Tytulem, Numer, status, data, KwotaKor) values (:w, :t, :n, :s, :d, :k)"),
                  {{QStringLiteral("w"), idw}, {QStringLiteral("t"), title}, {QStringLiteral("n"), numer}, {QStringLiteral("s"), status},
                   {QStringLiteral("d"), when}, {QStringLiteral("k"), kwotaKor}});
    }
    qint64 addTranche(const QString& nazwa)
    {
        // Tranches made here are always active.
        return insert(QStringLiteral("insert into transze (nazwa, aktywna) values (:n, 1)"), QStringLiteral("idtranszy"),
                      {{QStringLiteral("n"), nazwa}});
    }
};
