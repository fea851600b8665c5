/*
 * Adds students, charges, payments and invoices straight into the test database so the statement
 * and letter code can read them back. Each insert uses the dialect's returning-key form and
 * returns the new row's generated key, which later calls take as arguments: a charge names its
 * student and, when settled, the payment's key. The only state kept between calls is a counter
 * giving each student a distinct album number. Amounts are texts parsed by Money::parse and
 * dereferenced, so they must be valid decimals.
 */
#pragma once

#include "core/data/database.h"
#include "support/test_database.h"

// Students with what the letters and lists read, and their ledger rows.
class CollectionTest : public DatabaseTest {
protected:
    // Defaults give a woman with a negative balance of 1250.5 and interest kind 0; tests change
    // single fields.
    struct NewStudent {
        QString imie = QStringLiteral("Zofia");
        QString nazwisko = QStringLiteral("Łęcka");
        QString plec = QStringLiteral("Kobieta");
        QString saldo = QStringLiteral("-1250.5");
        int status = 0;
        QString email = QStringLiteral("zofia@example.pl");
        int jakieodsetki = 0;
    };
    qint64 addStudent(const NewStudent& s)
    {
        // Account, address, cities, postcode, lcid 1045 and contract number are the same for every
        // student; only the bound fields vary.
        Query q(db(), db().dialect().returningKey(
                          QStringLiteral("insert into studenci (Imie, Nazwisko, NumerAlbumu, Plec, Saldo, status, [E-mail], konto, "
                                         "AdresZameldowania, MiastoZameldowania, MiastoKor, KodKor, jakieodsetki, lcid, "
                                         "DataRozpoczecia, NumerUmowy, DataUmowy) values (:i, :n, :a, :p, :s, :st, :e, "
                                         "'61 1090 1014 0000 0712 1981 2874', 'ul. Polna 1', 'Kraków', 'Kraków', '30-001', :j, 1045, "
                                         ":dr, 'U/7', :du)"),
                          QStringLiteral("ID")));
        // Album numbers count up from 4471 per fixture: the first student gets 4471, the second
        // 4472.
        q.bind({{QStringLiteral("i"), s.imie}, {QStringLiteral("n"), s.nazwisko}, {QStringLiteral("a"), QString::number(4470 + ++students_)},
                {QStringLiteral("p"), s.plec}, {QStringLiteral("s"), *Money::parse(s.saldo)}, {QStringLiteral("st"), s.status},
                {QStringLiteral("e"), s.email}, {QStringLiteral("j"), s.jakieodsetki}, {QStringLiteral("dr"), QDate(2024, 10, 1)},
                {QStringLiteral("du"), QDate(2024, 9, 5)}})
            .exec();
        return q.insertedKey();
    }
    qint64 addStudent() { return addStudent(NewStudent{}); }
    // idw is the key of the payment that settled the charge, 0 for none; paid fills Zaplacone, and
    // Dodano is always 1.
    qint64 addCharge(qint64 student, const QString& title, const QString& amount, const QDate& due, qint64 idw = 0, qint64 tranche = 0,
                     bool paid = false)
    {
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, "
                                                                 "Zaplacone, IDW, idtranszy, lcid) values (:s, :k, :z, :d, 1, :p, :w, :t, 1045)"),
                                                  QStringLiteral("IDObciazenia")));
        q.bind({{QStringLiteral("s"), student}, {QStringLiteral("k"), *Money::parse(amount)}, {QStringLiteral("z"), title},
                {QStringLiteral("d"), due}, {QStringLiteral("p"), paid}, {QStringLiteral("w"), idw}, {QStringLiteral("t"), tranche}})
            .exec();
        return q.insertedKey();
    }
    qint64 addPayment(qint64 student, const QString& title, const QString& amount, const QDate& paid, qint64 tranche = 0, int invoice = 0)
    {
        // The paid date fills both Data and DataZaplaty, and every payment is a transfer.
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, "
                                                                 "idtranszy, lcid) values (:s, :z, :d, :k, 'Przelew', :d, :t, 1045)"),
                                                  QStringLiteral("IDW")));
        q.bind({{QStringLiteral("s"), student}, {QStringLiteral("z"), title}, {QStringLiteral("d"), paid}, {QStringLiteral("k"), *Money::parse(amount)},
                {QStringLiteral("t"), tranche}})
            .exec();
        const qint64 idw = q.insertedKey();
        // An invoice row is written only for a positive number, dated on the payment day with an
        // empty status.
        if (invoice > 0)
            db().exec(QStringLiteral("insert into faktury (IDWplaty, Numer, status, data) values (:w, :n, '', :d)"),
                      {{QStringLiteral("w"), idw}, {QStringLiteral("n"), invoice}, {QStringLiteral("d"), paid}});
        return idw;
    }

private:
    int students_ = 0;
};
