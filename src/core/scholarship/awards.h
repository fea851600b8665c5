#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class Database;
class BalanceRecalculation;

// What the award dialogs ask: monthly amount A from D for M months on
// tranche T, set off against the charges (compensation) and reported.
struct AwardParams {
    qint64 trancheId = 0;
    QDate from;
    int months = 0;
    Money monthly;
    bool compensate = false;
    bool polon = false;
};

// A charge the award linked to the tranche; `splitId` is the ordinary
// remainder made when only part of the charge was covered (0: linked whole).
struct LinkedCharge {
    qint64 ido = 0;
    qint64 splitId = 0;
    Money linked;
    Money rest;
    QString zaco;
    QDate due;
};

struct AwardResult {
    qint64 studentId = 0;
    qint64 idstyp = 0;
    QList<LinkedCharge> links;
    Money linked;
    // Tuition charges in another currency than the złoty award: left ordinary.
    int otherCurrency = 0;
};

// One row of `stypendia`.
struct Award {
    qint64 idstyp = 0;
    qint64 studentId = 0;
    QString stypendium;
    Money kwota;
    bool polon = false;
    bool kompensata = false;
    qint64 trancheId = 0;
    QDate dataOd;
    QDate dataDo;
};

// Scholarship awards of one student or of a group. An award (its row, the
// splits and the links) is one transaction that re-reads the student's
// charges inside it, so two workstations awarding the same student link
// each charge once; the student is recalculated after the commit.
// Operations return the Polish refusal, empty when done.
class ScholarshipAwards {
public:
    ScholarshipAwards(Database& db, QString who);
    ~ScholarshipAwards();

    // With `dryRun` everything is worked out and checked, nothing kept.
    QString award(qint64 studentId, const AwardParams& params, AwardResult* result = nullptr, bool dryRun = false);
    // The students one after another, each his own transaction; a refused
    // student does not stop the others. `done` runs after each student with
    // his refusal (empty when awarded).
    using Done = std::function<void(qint64 studentId, const QString& refusal, const AwardResult& result)>;
    int awardGroup(const QList<qint64>& students, const AwardParams& params, const Done& done = {}, bool dryRun = false);

    QList<Award> list(qint64 studentId);
    std::optional<Award> find(qint64 idstyp);
    // Editing or deleting an award leaves the charges it linked as they are.
    QString change(const Award& award);
    QString remove(qint64 idstyp);

    // The checks of the dialogs, before anything is read.
    static QString checkParams(const AwardParams& params);

private:
    QString awardOne(qint64 studentId, const AwardParams& params, AwardResult& result, bool dryRun);

    Database& db_;
    QString who_;
    std::unique_ptr<BalanceRecalculation> recalculation_;
};
