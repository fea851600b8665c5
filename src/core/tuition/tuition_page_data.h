#pragma once

#include "core/ledger/charges.h"
#include "core/util/money.h"

#include <QList>
#include <QString>

class Database;

// What the tuition page reads besides the schemes: the cascaded choices of
// the study structure, the students of a plan with their sums, and the
// per-semester tuition amounts.
namespace TuitionPageData {

struct Choice {
    qint64 id = 0;
    QString name;
};
QList<Choice> plans(Database& db);
QList<Choice> modes(Database& db, qint64 plan);
QList<Choice> fields(Database& db, qint64 mode);
QList<Choice> specialisations(Database& db, qint64 field);

// "update studenci set SumaObciazen=... where [plan]=:idp": run when a plan is chosen.
int updateSumaObciazen(Database& db, qint64 plan);

struct PreviewStudent {
    qint64 id = 0;
    QString nazwisko, imie;
    Money saldo, sumaObciazen;
};
// Students with status 0 of the specialisation, or of the plan (and mode) when none is chosen; by name.
QList<PreviewStudent> students(Database& db, qint64 plan, qint64 mode, qint64 specialisation);

// The charges of the student chosen in the preview, by due date.
QList<ChargeRow> charges(Database& db, qint64 student);

struct SemesterTuition {
    qint64 id = 0;
    QString semestr;
    Money czesneM, czesneS, czesneR;
};
QList<SemesterTuition> specialisationTuition(Database& db, qint64 specialisation);
QList<SemesterTuition> studentTuition(Database& db, qint64 student);
// Adds (id 0) or changes a row; `owner` is the specialisation or the student.
QString saveSpecialisationTuition(Database& db, qint64 specialisation, const SemesterTuition& row);
QString saveStudentTuition(Database& db, qint64 student, const SemesterTuition& row);
void removeSpecialisationTuition(Database& db, qint64 id);
void removeStudentTuition(Database& db, qint64 id);
inline const QStringList semesters = {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                                      QStringLiteral("IV"), QStringLiteral("V"), QStringLiteral("VI")};
}
