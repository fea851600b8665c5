#include "core/ledger/no_interest_periods.h"

#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"

namespace {
QString failed(Database& db, const DbError& e, const QString& who)
{
    SaveErrorLog(db, e.fullText(), QStringLiteral("DbError"), who);
    return e.message();
}
}

QString NoInterestPeriods::check(const QDate& od, const QDate& to)
{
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

QString NoInterestPeriods::add(Database& db, qint64 student, const QDate& od, const QDate& to, const QString& who)
{
    if (QString refused = check(od, to); !refused.isEmpty())
        return refused;
    try {
        db.exec(QStringLiteral("insert into nieodsetki (id, od, do) values (:id, :od, :do)"),
                {{QStringLiteral("id"), student}, {QStringLiteral("od"), od}, {QStringLiteral("do"), to}});
        return {};
    } catch (const DbError& e) {
        return failed(db, e, who);
    }
}

QString NoInterestPeriods::change(Database& db, qint64 ido, const QDate& od, const QDate& to, const QString& who)
{
    if (QString refused = check(od, to); !refused.isEmpty())
        return refused;
    try {
        db.exec(QStringLiteral("update nieodsetki set od= :od, do= :do where ido= :ido"),
                {{QStringLiteral("ido"), ido}, {QStringLiteral("od"), od}, {QStringLiteral("do"), to}});
        return {};
    } catch (const DbError& e) {
        return failed(db, e, who);
    }
}

QString NoInterestPeriods::remove(Database& db, qint64 ido, const QString& who)
{
    try {
        db.exec(QStringLiteral("delete from nieodsetki where ido= :ido"), {{QStringLiteral("ido"), ido}});
        return {};
    } catch (const DbError& e) {
        return failed(db, e, who);
    }
}

QString NoInterestPeriods::addToPlan(Database& db, qint64 plan, const QDate& od, const QDate& to, const QString& who,
                                     int* added, const Progress& progress)
{
    if (added)
        *added = 0;
    if (QString refused = check(od, to); !refused.isEmpty())
        return refused;
    try {
        QList<qint64> students;
        Query q(db, QStringLiteral("select ID from studenci where [plan]= :p order by ID"));
        q.bind(QStringLiteral("p"), plan).exec();
        while (q.next())
            students.append(q.value(0).toLongLong());
        Transaction tx(db);
        Query insert(db, QStringLiteral("insert into nieodsetki (id, od, do) values (:id, :od, :do)"));
        for (int i = 0; i < students.size(); ++i) {
            insert.bind({{QStringLiteral("id"), students[i]}, {QStringLiteral("od"), od}, {QStringLiteral("do"), to}}).exec();
            if (progress)
                progress(i + 1, int(students.size()));
        }
        tx.commit();
        if (added)
            *added = int(students.size());
        return {};
    } catch (const DbError& e) {
        return failed(db, e, who);
    }
}
