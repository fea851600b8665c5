#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/applications/application_kinds.h"
#include "core/applications/average_grade.h"
#include "core/applications/grade_rules.h"
#include "core/data/database.h"
#include "core/util/clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage =
    "Użycie: average --student ID [--semesters I,II,...] [--json]\n"
    "       average applicants --kind K [--from RRRR-MM-DD --to RRRR-MM-DD] [--xlsx PLIK] [--json]\n"
    "  --student: średnia każdego semestru i średnia wyniku z liczbą policzonych ocen; bez --semesters\n"
    "  poprzedni semestr studenta (jak etykieta na karcie).\n"
    "  applicants: studenci, którzy wysłali wniosek rodzaju K (1 socjalne, 2 specjalne, 3 rektora,\n"
    "  4 zapomoga) w okresie (domyślnie dziś), ze średnimi dwóch poprzednich semestrów; --xlsx zapisuje skoroszyt.\n";

int refused(const QString& message)
{
    err() << message << "\n";
    return 1;
}

QString average(qint64 hundredths)
{
    return GradeRules::formatAverage(hundredths).replace(QLatin1Char(','), QLatin1Char('.'));
}
}

// average: the grade averages of the card's "Wylicz średnią" and of the page "Średnia ocen".
int commandAverage(CliContext& context)
{
    const auto o = CliOptions::parse(context.args, {QStringLiteral("student"), QStringLiteral("semesters"), QStringLiteral("kind"),
                                                    QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("xlsx")});
    if (!o || o->words.size() > 1)
        return usageError(usage);

    if (o->words.isEmpty()) {
        const auto student = parseKey(o->value(QStringLiteral("student")));
        if (!student || o->has(QStringLiteral("kind")) || o->has(QStringLiteral("from")) || o->has(QStringLiteral("to")) ||
            o->has(QStringLiteral("xlsx")))
            return usageError(usage);
        QList<int> semesters;
        for (const QString& part : o->value(QStringLiteral("semesters")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int n = GradeRules::semesterNumber(part.trimmed().toUpper());
            if (n == 0)
                return usageError(usage, QStringLiteral("Semestr „%1” nie jest liczbą rzymską od I do X.").arg(part));
            semesters << n;
        }
        if (o->has(QStringLiteral("semesters")) && semesters.isEmpty())
            return usageError(usage);
        auto db = context.openDatabase();
        if (!db->scalar(QStringLiteral("select ID from studenci where ID=:i"), {{QStringLiteral("i"), *student}}).isValid())
            return refused(QStringLiteral("Nie ma studenta %1.").arg(*student));
        TStypAverageGrade grades(*db);
        if (semesters.isEmpty()) {
            const QString semestr =
                db->scalar(QStringLiteral("select semestr from studenci where ID=:i"), {{QStringLiteral("i"), *student}}).toString().trimmed();
            const int n = GradeRules::semesterNumber(semestr);
            if (n == 0 && !semestr.isEmpty())
                return refused(QStringLiteral("Semestr studenta „%1” nie jest liczbą rzymską od I do X.").arg(semestr));
            if (n < 2)
                return refused(QStringLiteral("Student jest na pierwszym semestrze lub nie ma semestru: brak poprzedniego semestru (-)."));
            semesters << n - 1;
        }
        const auto result = grades.average(*student, semesters);
        if (context.json) {
            QJsonArray parts;
            for (const auto& s : result.semesters)
                parts.append(QJsonObject{{QStringLiteral("semestr"), GradeRules::romanSemester(s.semester)},
                                         {QStringLiteral("srednia"), average(s.average)},
                                         {QStringLiteral("oceny"), s.grades},
                                         {QStringLiteral("roznice"), s.differences}});
            out() << QJsonDocument(QJsonObject{{QStringLiteral("student"), *student},
                                               {QStringLiteral("semestry"), parts},
                                               {QStringLiteral("srednia"), average(result.average)},
                                               {QStringLiteral("policzone"), result.counted}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        } else {
            for (const auto& s : result.semesters)
                out() << "Semestr " << GradeRules::romanSemester(s.semester) << "\t" << GradeRules::formatAverage(s.average) << "\toceny: "
                      << s.grades << "\tróżnice programowe: " << s.differences << "\n";
            out() << "Średnia\t" << (result.average == 0 ? QStringLiteral("-") : GradeRules::formatAverage(result.average))
                  << "\tpoliczone oceny: " << result.counted << "\n";
        }
        return 0;
    }

    if (o->words.first() != QLatin1String("applicants") || o->has(QStringLiteral("student")) || o->has(QStringLiteral("semesters")))
        return usageError(usage);
    bool ok = false;
    const int kind = o->value(QStringLiteral("kind")).toInt(&ok);
    if (!ok || !ApplicationKinds::filterOrder().contains(kind))
        return usageError(usage, QStringLiteral("Rodzaj stypendium (--kind) to liczba od 1 do 4."));
    QDate from = Clock::today(), to = Clock::today();
    if (o->has(QStringLiteral("from")) || o->has(QStringLiteral("to"))) {
        from = QDate::fromString(o->value(QStringLiteral("from")), Qt::ISODate);
        to = QDate::fromString(o->value(QStringLiteral("to")), Qt::ISODate);
        if (!from.isValid() || !to.isValid())
            return usageError(usage, QStringLiteral("Podaj daty --from i --to jako RRRR-MM-DD."));
    }
    auto db = context.openDatabase();
    TStypAverageGrade grades(*db);
    if (o->has(QStringLiteral("xlsx"))) {
        const QString problem = grades.GenerateAverageGrade(2, kind, from, to, nullptr, o->value(QStringLiteral("xlsx")));
        return problem.isEmpty() ? 0 : refused(problem);
    }
    QList<TStypAverageGrade::Applicant> rows;
    const QString problem = grades.applicants(kind, from, to, rows);
    if (!problem.isEmpty())
        return refused(problem);
    for (const auto& a : rows) {
        if (context.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("id"), a.id}, {QStringLiteral("imie"), a.imie},
                                               {QStringLiteral("nazwisko"), a.nazwisko}, {QStringLiteral("numerAlbumu"), a.numerAlbumu},
                                               {QStringLiteral("absolwent"), !a.FAbsolwent.isEmpty()},
                                               {QStringLiteral("semestr"), a.semester},
                                               {QStringLiteral("semestr1"), a.back1}, {QStringLiteral("srednia1"), average(a.average1)},
                                               {QStringLiteral("oceny1"), a.counted1},
                                               {QStringLiteral("semestr2"), a.back2}, {QStringLiteral("srednia2"), average(a.average2)},
                                               {QStringLiteral("oceny2"), a.counted2},
                                               {QStringLiteral("srednia"), average(a.mean)}, {QStringLiteral("plan"), a.nazwaPlanu},
                                               {QStringLiteral("kierunek"), a.nazwaKierunku},
                                               {QStringLiteral("specjalnosc"), a.nazwaSpecjalnosci}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        else
            out() << TStypAverageGrade::memoLine(a) << "\n";
    }
    return 0;
}

namespace {
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("average", usage);
}
