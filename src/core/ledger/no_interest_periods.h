#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class Database;

// One row of `nieodsetki`: days on which a student bears no interest.
struct NoInterestPeriod {
    qint64 ido = 0;
    qint64 student = 0;
    QDate od, to;
};

// The no-interest periods of students. Only the date parts are stored. Each
// operation returns the Polish message for a refusal or a failure (failures
// are written to errorLog) and an empty string when it is done. The
// recalculation is not run: the caller decides when.
namespace NoInterestPeriods {
// The question of the period dialog.
inline const QString question = QStringLiteral("Za jaki okres nie chcesz naliczać odsetek?");

// Both days given and "Do:" not before "Od:"; rate periods use it too.
QString check(const QDate& od, const QDate& to);
// "select * from nieodsetki where id= :id". Throws DbError.
QList<NoInterestPeriod> forStudent(Database& db, qint64 student);
QString add(Database& db, qint64 student, const QDate& od, const QDate& to, const QString& who);
QString change(Database& db, qint64 ido, const QDate& od, const QDate& to, const QString& who);
QString remove(Database& db, qint64 ido, const QString& who);

using Progress = std::function<void(int done, int total)>;
// Adds the period to every student of the study plan, all or none of them.
// `added` receives how many students got it.
QString addToPlan(Database& db, qint64 plan, const QDate& od, const QDate& to, const QString& who,
                  int* added = nullptr, const Progress& progress = {});
}
