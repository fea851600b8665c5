/*
 * Checks and stores students' no-interest periods in nieodsetki, and adds one period to every
 * student of a study plan. Database errors are caught, written to the error log under the
 * operator's name, and returned as the message, so callers only ever see strings. change and
 * remove match both ido and the student's id, so the key of another student's period changes
 * nothing and yields the "missing" message. addToPlan inserts all rows in one transaction and
 * commits before handing the students to the recalculation, whose failures are gathered per
 * student.
 */
#include "core/ledger/no_interest_periods.h"

#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/ledger/recalculation_service.h"

namespace {
// The log receives fullText() with every detail, while the caller receives only message().
QString failed(Database& db, const DbError& e, const QString& who)
{
    SaveErrorLog(db, e.fullText(), QStringLiteral("DbError"), who);
    return e.message();
}

QString missing(qint64 ido, qint64 student)
{
    return QStringLiteral("Student %1 nie ma okresu bez odsetek o numerze %2.").arg(student).arg(ido);
}
}

QString NoInterestPeriods::check(const QDate& od, const QDate& to)
{
    // Both days must be valid. The same day for both ends passes as a one-day period; only "to"
    // before "od" is refused.
    if (!od.isValid() || !to.isValid())
        return QStringLiteral("Podaj datę początkową i końcową okresu.");
    if (to < od)
        return QStringLiteral("Data „Do:” nie może być wcześniejsza niż data „Od:”.");
    return {};
}

QList<NoInterestPeriod> NoInterestPeriods::forStudent(Database& db, qint64 student)
{
    QList<NoInterestPeriod> rows;
    Query q(db, QStringLiteral("select * from nieodsetki where id= :id order by od"));
    q.bind(QStringLiteral("id"), student).exec();
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("ido")), q.toInt64(QStringLiteral("id")), q.date(QStringLiteral("od")),
                     q.date(QStringLiteral("do"))});
    return rows;
}

QString NoInterestPeriods::add(Database& db, qint64 student, const QDate& od, const QDate& to, const QString& who, qint64* ido)
{
    // The range is judged before any query, so a refused range never touches the database.
    if (QString refused = check(od, to); !refused.isEmpty())
        return refused;
    try {
        // A student who does not exist is refused by number before anything is inserted.
        if (db.scalar(QStringLiteral("select count(*) from studenci where ID= :id"), {{QStringLiteral("id"), student}}).toLongLong() == 0)
            return QStringLiteral("Nie ma studenta o numerze %1.").arg(student);
        // returningKey wraps the insert in whatever form the dialect needs to give back the new
        // ido, which insertedKey then reads.
        Query insert(db, db.dialect().returningKey(QStringLiteral("insert into nieodsetki (id, od, do) values (:id, :od, :do)"),
                                                   QStringLiteral("ido")));
        insert.bind({{QStringLiteral("id"), student}, {QStringLiteral("od"), od}, {QStringLiteral("do"), to}}).exec();
        const qint64 key = insert.insertedKey();
        // ido may be null, and then the new key is only dropped.
        if (ido)
            *ido = key;
        return {};
    } catch (const DbError& e) {
        return failed(db, e, who);
    }
}

QString NoInterestPeriods::change(Database& db, qint64 student, qint64 ido, const QDate& od, const QDate& to, const QString& who)
{
    if (QString refused = check(od, to); !refused.isEmpty())
        return refused;
    try {
        const int changed = db.exec(QStringLiteral("update nieodsetki set od= :od, do= :do where ido= :ido and id= :id"),
                                    {{QStringLiteral("ido"), ido}, {QStringLiteral("id"), student}, {QStringLiteral("od"), od},
                                     {QStringLiteral("do"), to}});
        // Zero rows means that no period with this ido belongs to this student, whether it belongs
        // to another student or was deleted meanwhile.
        return changed > 0 ? QString() : missing(ido, student);
    } catch (const DbError& e) {
        return failed(db, e, who);
    }
}

QString NoInterestPeriods::remove(Database& db, qint64 student, qint64 ido, const QString& who)
{
    try {
        const int removed = db.exec(QStringLiteral("delete from nieodsetki where ido= :ido and id= :id"),
                                    {{QStringLiteral("ido"), ido}, {QStringLiteral("id"), student}});
        return removed > 0 ? QString() : missing(ido, student);
    } catch (const DbError& e) {
        return failed(db, e, who);
    }
}

QString NoInterestPeriods::addToPlan(Database& db, qint64 plan, const QDate& od, const QDate& to, const QString& who,
                                     BalanceRecalculation* recalc, PlanResult* result, const Progress& progress)
{
    // result is reset at the start, so a refusal or failure leaves zero counts and an empty list
    // instead of the caller's old values.
    PlanResult done;
    if (result)
        *result = done;
    if (QString refused = check(od, to); !refused.isEmpty())
        return refused;
    QList<qint64> students;
    try {
        if (db.scalar(QStringLiteral("select count(*) from plany where IDPlanu= :p"), {{QStringLiteral("p"), plan}}).toLongLong() == 0)
            return QStringLiteral("Nie ma planu o numerze %1.").arg(plan);
        // Students are taken in ID order, the same order the inserts and the recalculation follow.
        Query q(db, QStringLiteral("select ID from studenci where [plan]= :p order by ID"));
        q.bind(QStringLiteral("p"), plan).exec();
        while (q.next())
            students.append(q.value(0).toLongLong());
        // An empty plan is refused before any transaction is opened.
        if (students.isEmpty())
            return QStringLiteral("W wybranym planie nie ma studentów.");
        // With recalculation, the progress total is twice the number of students. For example, 40
        // students give a total of 80: inserts report 1..40 and recalculations 41..80.
        const int total = int(students.size()) * (recalc ? 2 : 1);
        // If a DbError is thrown before commit, control goes to the catch, so done.added stays 0.
        Transaction tx(db);
        // The insert is prepared once and rebound for each student; no key is read back.
        Query insert(db, QStringLiteral("insert into nieodsetki (id, od, do) values (:id, :od, :do)"));
        for (int i = 0; i < students.size(); ++i) {
            insert.bind({{QStringLiteral("id"), students[i]}, {QStringLiteral("od"), od}, {QStringLiteral("do"), to}}).exec();
            if (progress)
                progress(i + 1, total);
        }
        tx.commit();
        done.added = int(students.size());
    } catch (const DbError& e) {
        return failed(db, e, who);
    }
    // The recalculation runs outside the try and after commit, so the periods stay stored whatever
    // it does.
    if (recalc) {
        const int offset = int(students.size());
        const int total = offset * 2;
        // The progress callback adds offset, so the count continues after the inserts instead of
        // starting again from 1.
        done.recalculated = recalc->recalculateStudents(
            students, {}, [&](int n, int) { if (progress) progress(offset + n, total); },
            [&](qint64 id, const QString& message, const QString& className) {
                done.notRecalculated.append(id);
                SaveErrorLog(db, message, className, who);
            });
    }
    // result is written again, now with the counts and the failed list.
    if (result)
        *result = done;
    return {};
}
