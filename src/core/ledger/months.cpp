/*
 * Keeps the office's accounting months in miesiace and each student's months in MiesiaceStudenci,
 * and writes the history entries that go with them. ensureOfficeMonth takes the months' series
 * lock before its count-then-insert, so it runs inside whatever transaction the caller holds;
 * rebuildOfficeMonths and setOfficeMonthClosed open their own. rebuildOfficeMonths zeroes a year's
 * sums, refills them from payments grouped by method and month, and reads the year back through
 * officeMonths. A student's months are closed or opened one at a time or all at once, with history
 * entries in the same transaction.
 */
#include "core/ledger/months.h"

#include "core/data/database.h"
#include "core/data/transaction.h"
#include "core/util/clock.h"

namespace {
// The dialect may give an empty statement, and then nothing is locked. Otherwise its statement
// locks the series named by :r, here miesiace.
void lockMonths(Database& db)
{
    const QString sql = db.dialect().seriesLock();
    if (!sql.isEmpty())
        db.exec(sql, {{QStringLiteral("r"), QStringLiteral("miesiace")}});
}
}

QString monthName(int month)
{
    static const char* const names[] = {"Styczeń", "Luty",     "Marzec",   "Kwiecień", "Maj",      "Czerwiec",
                                        "Lipiec",  "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
    // A month outside 1..12 gives a null QString instead of reading past the array. For example,
    // 13 gives an empty name.
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

void writeLedgerEvent(Database& db, const QString& who, qint64 studentId, const QString& zdarzenie)
{
    // The event text is cut to 250 characters and the operator name to 50 before the insert. The
    // moment comes from Clock::now(), not from the database server.
    db.exec(QStringLiteral("insert into historia (idstudenta, zdarzenie, data, kto) values (:s, :z, :d, :k)"),
            {{QStringLiteral("s"), studentId}, {QStringLiteral("z"), zdarzenie.left(250)}, {QStringLiteral("d"), Clock::now()},
             {QStringLiteral("k"), who.left(50)}});
}

bool officeMonthClosed(Database& db, int year, int month)
{
    // zamkniety<>0 treats any nonzero value as closed. A row whose zamkniety is null fails the
    // comparison, so it is not counted and the month reads as open.
    return db.scalar(QStringLiteral("select count(*) from miesiace where rok= :r and miesiac= :m and zamkniety<>0"), {{QStringLiteral("r"), year}, {QStringLiteral("m"), month}})
               .toLongLong()
        > 0;
}

void ensureOfficeMonth(Database& db, int year, int month)
{
    // The lock comes before the count so that the count and the insert see no twin added in
    // between by another workstation in the same series.
    lockMonths(db);
    if (db.scalar(QStringLiteral("select count(*) from miesiace where rok= :r and miesiac= :m"), {{QStringLiteral("r"), year}, {QStringLiteral("m"), month}}).toLongLong() > 0)
        return;
    // A new row starts open with all three sums at zero; rebuildOfficeMonths fills the sums later.
    db.exec(QStringLiteral("insert into miesiace (miesiac, rok, zamkniety, sumag, sumap, sumak) values (:m, :r, 0, 0, 0, 0)"),
            {{QStringLiteral("r"), year}, {QStringLiteral("m"), month}});
}

void ensureStudentMonth(Database& db, qint64 studentId, int year, int month)
{
    // A month the student already has, closed or open, is left as it is; ids holds the student's
    // key.
    if (db.scalar(QStringLiteral("select count(*) from MiesiaceStudenci where ids= :s and rok= :r and miesiac= :m"),
                  {{QStringLiteral("s"), studentId}, {QStringLiteral("r"), year}, {QStringLiteral("m"), month}})
            .toLongLong()
        > 0)
        return;
    db.exec(QStringLiteral("insert into MiesiaceStudenci (ids, miesiac, rok, zamkniety) values (:s, :m, :r, 0)"),
            {{QStringLiteral("s"), studentId}, {QStringLiteral("r"), year}, {QStringLiteral("m"), month}});
}

QList<OfficeMonth> officeMonths(Database& db, int year)
{
    QList<OfficeMonth> rows;
    // Months are ordered newest first, and idm orders the twins of one month that
    // officeMonthClosed tolerates.
    Query q(db, QStringLiteral("select idm, miesiac, rok, zamkniety, sumag, sumap, sumak from miesiace where rok= :r order by miesiac desc, idm"));
    q.bind(QStringLiteral("r"), year).exec();
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("idm")), q.toInt(QStringLiteral("miesiac")), q.toInt(QStringLiteral("rok")),
                     q.flag(QStringLiteral("zamkniety")), q.money(QStringLiteral("sumag")), q.money(QStringLiteral("sumap")),
                     q.money(QStringLiteral("sumak"))});
    return rows;
}

QList<OfficeMonth> rebuildOfficeMonths(Database& db, int year)
{
    // The lock, the new rows and all the sums share this one transaction; commit is reached only
    // after every statement has succeeded.
    Transaction tx(db);
    lockMonths(db);
    QList<int> months;
    {
        // The half-open range from 1 January of the year to 1 January of the next takes every
        // moment of the year, whatever the time of day.
        Query q(db, QStringLiteral("select distinct month(DataZaplaty) from wplaty where DataZaplaty>= :od and DataZaplaty< :do"));
        q.bind({{QStringLiteral("od"), QDate(year, 1, 1)}, {QStringLiteral("do"), QDate(year + 1, 1, 1)}}).exec();
        while (q.next())
            months << q.value(0).toInt();
    }
    // Each month with a payment gets a row, and existing rows keep their zamkniety. Rows of months
    // without payments stay and are zeroed below.
    for (int m : months)
        ensureOfficeMonth(db, year, m);
    // Zeroing comes first because the grouped query below returns no row for a month whose
    // payments were all deleted. That month then ends at 0 instead of keeping its old sums.
    db.exec(QStringLiteral("update miesiace set sumag=0, sumap=0, sumak=0 where rok= :r"), {{QStringLiteral("r"), year}});
    // Only payments joined to a faktury row whose status is null, empty or 'N' are summed. For
    // example, cash payments of 100 and 50 in March give one row (150, 3, "Gotówka"), which goes
    // into March's sumag.
    Query sums(db, QStringLiteral("select sum(w.Kwota), month(w.DataZaplaty), w.Sposob from wplaty w inner join faktury f on f.IDWplaty=w.IDW "
                                  "where w.DataZaplaty>= :od and w.DataZaplaty< :do and ((f.status is null) or (f.status='') or (f.status='N')) "
                                  "group by w.Sposob, month(w.DataZaplaty)"));
    sums.bind({{QStringLiteral("od"), QDate(year, 1, 1)}, {QStringLiteral("do"), QDate(year + 1, 1, 1)}}).exec();
    while (sums.next()) {
        const QString sposob = sums.value(2).toString();
        QString column;
        // Any other method is skipped by the continue, leaving that month's columns at the zero
        // set above.
        if (sposob == QStringLiteral("Gotówka"))
            column = QStringLiteral("sumag");
        else if (sposob == QLatin1String("Przelew"))
            column = QStringLiteral("sumap");
        else if (sposob == QLatin1String("Kompensata"))
            column = QStringLiteral("sumak");
        else
            continue;
        // The column name is one of the three literals chosen above and never text from the row,
        // so only sumag, sumap or sumak can appear in the statement.
        db.exec(QStringLiteral("update miesiace set ") + column + QStringLiteral("= :k where rok= :r and miesiac= :m"),
                {{QStringLiteral("k"), sums.money(0)}, {QStringLiteral("r"), year}, {QStringLiteral("m"), sums.value(1).toInt()}});
    }
    tx.commit();
    // The rows are read after commit, so they show what was stored, newest month first.
    return officeMonths(db, year);
}

void setOfficeMonthClosed(Database& db, int year, int month, bool closed)
{
    Transaction tx(db);
    // A month without a row gets one first, so the update always finds a row. When a month has
    // twins, every twin is set.
    ensureOfficeMonth(db, year, month);
    db.exec(QStringLiteral("update miesiace set zamkniety= :z where rok= :r and miesiac= :m"),
            {{QStringLiteral("z"), closed}, {QStringLiteral("r"), year}, {QStringLiteral("m"), month}});
    tx.commit();
}

QList<StudentMonth> studentMonths(Database& db, qint64 studentId)
{
    QList<StudentMonth> rows;
    Query q(db, QStringLiteral("select idms, miesiac, rok, zamkniety from MiesiaceStudenci where ids= :s order by rok desc, miesiac desc, idms"));
    q.bind(QStringLiteral("s"), studentId).exec();
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("idms")), q.toInt(QStringLiteral("miesiac")), q.toInt(QStringLiteral("rok")),
                     q.flag(QStringLiteral("zamkniety"))});
    return rows;
}

bool setStudentMonthClosed(Database& db, const QString& who, qint64 studentId, int year, int month, bool closed)
{
    Transaction tx(db);
    // exec returns the number of changed rows. Zero means the student has no such month, and the
    // function returns false before any history entry or commit.
    const int changed = db.exec(QStringLiteral("update MiesiaceStudenci set zamkniety= :z where ids= :s and rok= :r and miesiac= :m"),
                                {{QStringLiteral("z"), closed}, {QStringLiteral("s"), studentId}, {QStringLiteral("r"), year},
                                 {QStringLiteral("m"), month}});
    if (changed == 0)
        return false;
    // One entry is written per call, even when the update changed several duplicate rows.
    writeLedgerEvent(db, who, studentId, closed ? QStringLiteral("Zamknięcie miesiąca") : QStringLiteral("Otworzenie miesiąca"));
    tx.commit();
    return true;
}

int closeAllStudentMonths(Database& db, const QString& who, qint64 studentId)
{
    Transaction tx(db);
    // coalesce treats a null zamkniety as open, so such rows are closed too. closed is the number
    // of rows changed.
    const int closed = db.exec(QStringLiteral("update MiesiaceStudenci set zamkniety=1 where ids= :s and coalesce(zamkniety,0)=0"),
                               {{QStringLiteral("s"), studentId}});
    // One entry is written per closed row: three open months give three "Zamknięcie miesiąca"
    // entries. None open gives 0 and no entries.
    for (int i = 0; i < closed; ++i)
        writeLedgerEvent(db, who, studentId, QStringLiteral("Zamknięcie miesiąca"));
    tx.commit();
    return closed;
}
