/*
 * Test fixture for tuition generation. SetUp inserts one chain of branch, plan, mode, field and
 * specialisation, each row keyed by the one before it, and keeps the generated ids in members. The
 * helpers then add students, scheme rows (raty) and charges against that chain, and read charges
 * back as comparable strings. Standard scheme rows are tied to the specialisation by the names
 * from names(); non-standard rows are tied by its id.
 */
#pragma once

#include "core/data/database.h"
#include "core/tuition/schemes.h"
#include "support/test_database.h"

// A study structure (plan -> mode -> field -> specialisation) with students
// and scheme rows written straight into the tables.
class TuitionTest : public DatabaseTest {
protected:
    // The base SetUp must run first so that db() is open. Each insert needs the previous key, so
    // the order from branch down to specialisation is fixed.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        branch = insert(QStringLiteral("insert into miasta (miasto, litera) values ('Gdańsk', 'G')"), QStringLiteral("id"));
        plan = insert(QStringLiteral("insert into plany (NazwaPlanu, idMiasta) values ('2025 G', %1)").arg(branch), QStringLiteral("IDPlanu"));
        mode = insert(QStringLiteral("insert into tryby (NazwaTrybu, Plan) values ('Niestacjonarne', %1)").arg(plan), QStringLiteral("IDTrybu"));
        field = insert(QStringLiteral("insert into kierunki (NazwaKierunku, Tryb) values ('Zarządzanie', %1)").arg(mode), QStringLiteral("IDKierunku"));
        specialisationId = insert(QStringLiteral("insert into specjalnosci (NazwaSpecjalnosci, Kierunek) values ('Finanse', %1)").arg(field),
                      QStringLiteral("IDSpecjalnosci"));
    }
    // Runs an insert wrapped by the dialect to return the named key column and returns that key.
    qint64 insert(const QString& sql, const QString& key)
    {
        Query q(db(), db().dialect().returningKey(sql, key));
        q.exec();
        return q.insertedKey();
    }
    // The specialisation, field and mode names must equal the ones SetUp inserts, since standard
    // rows are matched through them.
    StandardNames names() const { return {QStringLiteral("Finanse"), QStringLiteral("Zarządzanie"), QStringLiteral("Niestacjonarne")}; }

    // Adds an active (status 0) student named Jan with lcid 1045. An invalid contract date is
    // stored as NULL, and inSpec 0 means the fixture's own specialisation.
    qint64 addStudent(const QString& surname, const QDate& contract, int kind = 0, const QString& kodprom = {}, qint64 inSpec = 0)
    {
        Query q(db(), db().dialect().returningKey(
                          QStringLiteral("insert into studenci (Nazwisko, Imie, status, Plan, Specjalnosc, DataUmowy, RodzajPlatnosci, kodprom, lcid) "
                                         "values (:n, 'Jan', 0, :p, :s, :d, :k, :kod, 1045)"),
                          QStringLiteral("ID")));
        q.bind({{QStringLiteral("n"), surname},
                {QStringLiteral("p"), plan},
                {QStringLiteral("s"), inSpec ? inSpec : specialisationId},
                {QStringLiteral("d"), contract.isValid() ? SqlValue(contract) : SqlValue()},
                {QStringLiteral("k"), kind},
                {QStringLiteral("kod"), kodprom}})
            .exec();
        return q.insertedKey();
    }
    // A standard row is stored with specialisation id 0 and the three names. A non-standard row
    // gets specialisationId and empty names. The amount is parsed as text and dereferenced, so it
    // must parse.
    void addRata(bool standard, int kind, const char* title, const char* amount, const QDate& data, int lcid = 1045, const QString& kod = {})
    {
        db().exec(QStringLiteral("insert into raty (idspecjalnosci, czesne, data, tytul, lcid, rodzaj, NazwaSpec, NazwaKier, NazwaTryb, kod) "
                                 "values (:s, :c, :d, :t, :l, :r, :ns, :nk, :nt, :kod)"),
                  {{QStringLiteral("s"), standard ? 0 : specialisationId},
                   {QStringLiteral("c"), *Money::parse(QString::fromLatin1(amount))},
                   {QStringLiteral("d"), data},
                   {QStringLiteral("t"), QString::fromUtf8(title)},
                   {QStringLiteral("l"), lcid},
                   {QStringLiteral("r"), kind},
                   {QStringLiteral("ns"), standard ? names().specjalnosc : QString()},
                   {QStringLiteral("nk"), standard ? names().kierunek : QString()},
                   {QStringLiteral("nt"), standard ? names().tryb : QString()},
                   {QStringLiteral("kod"), kod}});
    }
    // Adds a charge of 1.00 due 2025-01-01 with lcid 1045 and IDW 0; only paid decides whether
    // generation may delete it.
    qint64 addCharge(qint64 student, const char* title, bool paid)
    {
        Query q(db(), db().dialect().returningKey(
                          QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, Zaplacone, IDW, lcid) "
                                         "values (:s, :k, :t, :d, 0, :z, 0, 1045)"),
                          QStringLiteral("IDObciazenia")));
        q.bind({{QStringLiteral("s"), student},
                {QStringLiteral("k"), Money::fromWhole(1)},
                {QStringLiteral("t"), QString::fromUtf8(title)},
                {QStringLiteral("d"), QDate(2025, 1, 1)},
                {QStringLiteral("z"), paid ? 1 : 0}})
            .exec();
        return q.insertedKey();
    }
    // "title|due|amount|lcid" of each charge, in key order.
    QStringList charges(qint64 student)
    {
        QStringList out;
        Query q(db(), QStringLiteral("select ZaCo, DataWymagalnosci, Kwota, lcid, idwez from obciazenia where IDStudenta= :s order by IDObciazenia"));
        q.bind(QStringLiteral("s"), student).exec();
        // Dates are printed as ISO days without a time and amounts with two decimals, so
        // expectations can be written as plain strings such as "Rata 1|2025-09-15|1000.00|1045".
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.text(QStringLiteral("ZaCo")), q.date(QStringLiteral("DataWymagalnosci")).toString(Qt::ISODate),
                            q.money(QStringLiteral("Kwota")).toDecimalString(2))
                       .arg(q.toInt(QStringLiteral("lcid")));
        return out;
    }
    int studentLcid(qint64 student)
    {
        // Reads the student's current lcid, which generation may overwrite.
        return db().scalar(QStringLiteral("select lcid from studenci where ID= :i"), {{QStringLiteral("i"), student}}).toInt();
    }

    qint64 branch = 0, plan = 0, mode = 0, field = 0, specialisationId = 0;
};
