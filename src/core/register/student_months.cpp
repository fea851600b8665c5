/*
 * Keeps MiesiaceStudenci in step with a student's payments. ensureStudentMonths adds an open row
 * for each payment month that lacks one, and studentMonthClosed reports whether a month is closed.
 * The shared fragment below selects the payment months that have no row yet.
 */
#include "core/register/student_months.h"

#include "core/data/database.h"
#include "core/data/transaction.h"

namespace {
// Months of the student's payments that have no row yet.
const char* const missingMonths =
    " from wplaty w where w.IDStudenta= :ids and w.DataZaplaty is not null and not exists "
    "(select 1 from MiesiaceStudenci m where m.ids= :ids2 and m.miesiac=month(w.DataZaplaty) and m.rok=year(w.DataZaplaty))";
}

int ensureStudentMonths(Database& db, qint64 studentId)
{
    const QString missing = QString::fromLatin1(missingMonths);
    // The same id is bound under two names because the fragment uses it twice, once for the
    // payments and once inside the not-exists subquery.
    const SqlParams keys = {{QStringLiteral("ids"), studentId}, {QStringLiteral("ids2"), studentId}};
    // A read first: the write lock is taken only when something is missing.
    if (db.scalar(QStringLiteral("select count(*)") + missing, keys).toInt() == 0)
        return 0;
    Transaction tx(db);
    // distinct turns several payments in one month into a single row, and the same not-exists test
    // as the count keeps existing months out.
    const int added = db.exec(QStringLiteral("insert into MiesiaceStudenci (ids, miesiac, rok, zamkniety) "
                                             "select distinct w.IDStudenta, month(w.DataZaplaty), year(w.DataZaplaty), 0")
                                  + missing,
                              keys);
    tx.commit();
    return added;
}

bool studentMonthClosed(Database& db, qint64 studentId, int month, int year)
{
    return db.scalar(QStringLiteral("select count(*) from MiesiaceStudenci where ids= :ids and miesiac= :m and rok= :r and zamkniety<>0"),
                     {{QStringLiteral("ids"), studentId}, {QStringLiteral("m"), month}, {QStringLiteral("r"), year}})
               .toInt()
        > 0;
}
