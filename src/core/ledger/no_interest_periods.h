#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class BalanceRecalculation;
class Database;

// One row of `nieodsetki`: days on which a student bears no interest.
struct NoInterestPeriod {
    qint64 ido = 0;
    qint64 student = 0;
    QDate od, to;
};

// The no-interest periods of students. Only the date parts are stored. Each
// operation returns the Polish message for a refusal or a failure (failures
// are written to errorLog) and an empty string when it is done. The single
// student's operations leave the recalculation to the caller.
namespace NoInterestPeriods {
// The question of the period dialog.
inline const QString question = QStringLiteral("Za jaki okres nie chcesz naliczać odsetek?");

// Both days given and "Do:" not before "Od:"; rate periods use it too.
QString check(const QDate& od, const QDate& to);
// "select * from nieodsetki where id= :id". Throws DbError.
QList<NoInterestPeriod> forStudent(Database& db, qint64 student);
// `ido` receives the new period's key.
QString add(Database& db, qint64 student, const QDate& od, const QDate& to, const QString& who, qint64* ido = nullptr);
// A period is changed or deleted only as one of the student's own: a key of
// another student's period, or one deleted meanwhile, is refused.
QString change(Database& db, qint64 student, qint64 ido, const QDate& od, const QDate& to, const QString& who);
QString remove(Database& db, qint64 student, qint64 ido, const QString& who);

struct PlanResult {
    int added = 0;        // students given the period
    int recalculated = 0; // of them, recalculated and stored
    QList<qint64> notRecalculated;
};
using Progress = std::function<void(int done, int total)>;
// Adds the period to every student of the study plan, all or none of them,
// then recalculates each of them with `recalc` (when given), so that no
// stored interest still counts the days just freed. A student that could not
// be recalculated keeps the period and is listed in `result`; the progress
// counts the inserts and then the recalculations.
QString addToPlan(Database& db, qint64 plan, const QDate& od, const QDate& to, const QString& who,
                  BalanceRecalculation* recalc, PlanResult* result = nullptr, const Progress& progress = {});
}
