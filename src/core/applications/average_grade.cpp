/*
 * Computes grade averages for one student and for every applicant of a scholarship kind sent in a
 * date range, then turns the applicant list into memo lines or a workbook. Grade rows of `oceny`
 * and programme differences are read into StudentRows keyed by student id and semester, in the
 * order of their keys. averageOf then feeds them to GradeRules::Sum one semester at a time.
 * applicants() runs its steps in a fixed order: check the filter, list applicants, swap in a
 * single matching graduate record, read grades and differences for all wanted ids at once, then
 * average two semesters back for each.
 */
#include "core/applications/average_grade.h"

#include "core/applications/application_kinds.h"
#include "core/applications/grade_rules.h"
#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/export/workbook_export.h"

#include <QHash>
#include <map>

namespace {
// The rows of one student, by semester number; rows of a semester that is
// not I..X belong to no semester anyone asks for.
struct StudentRows {
    // Per-semester rows, kept in the order the query returned them. That order matters because
    // Sum::addSemester counts only the first row of each label.
    std::map<int, QList<GradeRules::Row>> grades;
    std::map<int, QList<GradeRules::Row>> differences;
};

// Which of two rows with one label counts is decided by the grade's key, so
// every engine gives the same average; rows of different labels never meet.
const QString gradeSelect = QStringLiteral(
    "select o.idstudenta,o.semestr,o.Ocena1,o.Ocena2,o.Ocena3,o.Ocena4,p.nazwa as przedmiot,r.nazwa as forma,z.nazwa as weryfikacja "
    "from oceny o inner join przedmiotywykladowcy pw on pw.idwpisu=o.idprzedmiotu and pw.semestr=o.semestr "
    "inner join przedmioty p on p.idprzedmiotu=pw.idprzedmiotu inner join rodzaj r on r.idrodzaju=pw.rodzaj "
    "inner join zaliczenia z on z.idzaliczenia=pw.weryfikacja ");
// A programme difference is labelled by its subject alone. Callers append the student condition,
// the `ind` condition and `order by d.id`.
const QString differenceSelect =
    QStringLiteral("select d.idstudenta,d.semestr,d.przedmiot,d.Ocena1,d.Ocena2,d.Ocena3,d.Ocena4 from RozniceProgramowe d ");

// Copies Ocena1..Ocena4 into grades[0..3] as text. Whether a column counts is decided later, by
// GradeRules::gradeValue.
GradeRules::Row rowOf(const Query& q, const QString& label)
{
    GradeRules::Row row;
    row.label = label;
    for (int i = 0; i < 4; ++i)
        row.grades[i] = q.text(QStringLiteral("Ocena") + QString::number(i + 1));
    return row;
}

// Rows whose semester text is not I..X are dropped here. The label joins subject, form and
// verification, e.g. "Fizyka - Wykład (Egzamin)", so two forms of one subject count separately.
void readGrades(Query& q, QHash<qint64, StudentRows>& into)
{
    while (q.next()) {
        const int semester = GradeRules::semesterNumber(q.text(QStringLiteral("semestr")));
        if (semester == 0)
            continue;
        const QString label = q.text(QStringLiteral("przedmiot")) + QStringLiteral(" - ") + q.text(QStringLiteral("forma")) +
                              QStringLiteral(" (") + q.text(QStringLiteral("weryfikacja")) + QLatin1Char(')');
        into[q.toInt64(QStringLiteral("idstudenta"))].grades[semester].append(rowOf(q, label));
    }
}

void readDifferences(Query& q, QHash<qint64, StudentRows>& into)
{
    while (q.next()) {
        const int semester = GradeRules::semesterNumber(q.text(QStringLiteral("semestr")));
        if (semester != 0)
            into[q.toInt64(QStringLiteral("idstudenta"))].differences[semester].append(rowOf(q, q.text(QStringLiteral("przedmiot"))));
    }
}

// Walks semesters 1..10 in ascending order, so the order of `semesters` and any duplicates in it
// do not matter, and numbers outside 1..10 are ignored. Each chosen semester gets a part even when
// it has no rows. The overall average divides the pooled total by the pooled count, so a semester
// with more grades weighs more.
TStypAverageGrade::Average averageOf(const StudentRows& rows, const QList<int>& semesters, bool withDifferences)
{
    TStypAverageGrade::Average result;
    GradeRules::Sum all;
    for (int semester = 1; semester <= 10; ++semester) {
        if (!semesters.contains(semester))
            continue;
        GradeRules::Sum grades, differences;
        if (auto it = rows.grades.find(semester); it != rows.grades.end())
            grades.addSemester(it->second);
        if (withDifferences)
            if (auto it = rows.differences.find(semester); it != rows.differences.end())
                differences.addSemester(it->second, true);
        // Grades and differences are summed separately, because differences drop NZAL/IOP, and are
        // then pooled. Example: grades 45000+40000 (count 2) and one difference of 30000 give a
        // total of 115000 over 3, a semester average of 383 (3,83).
        GradeRules::Sum both{grades.total + differences.total, grades.count + differences.count};
        result.semesters.append({semester, grades.count, differences.count, both.averageHundredths()});
        all.total += both.total;
        all.count += both.count;
    }
    result.counted = all.count;
    result.average = all.averageHundredths();
    return result;
}

// The applicants of a period as a subquery; each use gets its own parameter
// names, as not every driver takes one name twice.
QString applicantIds(const QString& suffix)
{
    // Only `doc` rows with isstyp=1 and the given rodzaj count. The caller must bind this subquery
    // with bindApplicants under the same suffix.
    return QStringLiteral("select ids from doc where rodzaj=:r%1 and isstyp=1 and date>=:od%1 and date<:dt%1").arg(suffix);
}

void bindApplicants(Query& q, const QString& suffix, int kind, const QDate& from, const QDate& to)
{
    // The upper bound is the day after `to` because the subquery compares with `<`. For example,
    // to=31.03 binds 01.04, which keeps every time on 31.03.
    q.bind({{QStringLiteral("r") + suffix, kind}, {QStringLiteral("od") + suffix, from}, {QStringLiteral("dt") + suffix, to.addDays(1)}});
}

// The graduate records standing in for applicants of the first semester:
// same album number, status 3.
QString graduatesOf(const QString& suffix)
{
    return QStringLiteral("from studenci a inner join studenci g on g.NumerAlbumu=a.NumerAlbumu and g.status=3 "
                          "where a.id in (%1) and a.semestr='I' and a.NumerAlbumu<>''")
        .arg(applicantIds(suffix));
}

// Starts at the column list and runs through the from clause. Callers prefix `select ` and append
// `where`. applicants() rewrites its `from studenci s ` part to read the graduate record instead.
const QString studentColumns = QStringLiteral(
    "s.ID,s.Imie,s.Nazwisko,s.NumerAlbumu,s.semestr,s.NieLiczRozniceSrednia,k.NazwaKierunku,sp.NazwaSpecjalnosci,sp.Skrocona,p.NazwaPlanu "
    "from studenci s left join kierunki k on k.IDKierunku=s.Kierunek left join specjalnosci sp on sp.IDSpecjalnosci=s.Specjalnosc "
    "left join plany p on p.IDPlanu=s.Plan ");

// A listed student, plus what the averages need but the Applicant row does not show: the raw
// semester text, the exemption from differences and whether the specialisation is shortened.
struct StudentData {
    TStypAverageGrade::Applicant row;
    QString semestr;
    bool exempt = false;
    bool shortened = false;
};

StudentData studentOf(const Query& q)
{
    StudentData d;
    d.row.id = q.toInt64(QStringLiteral("ID"));
    d.row.imie = q.text(QStringLiteral("Imie"));
    d.row.nazwisko = q.text(QStringLiteral("Nazwisko"));
    d.row.numerAlbumu = q.text(QStringLiteral("NumerAlbumu"));
    d.row.nazwaKierunku = q.text(QStringLiteral("NazwaKierunku"));
    d.row.nazwaSpecjalnosci = q.text(QStringLiteral("NazwaSpecjalnosci"));
    d.row.nazwaPlanu = q.text(QStringLiteral("NazwaPlanu"));
    d.semestr = q.text(QStringLiteral("semestr"));
    d.exempt = q.flag(QStringLiteral("NieLiczRozniceSrednia"));
    // The specialisation counts as shortened when its Skrocona flag is set or its name passes
    // GradeRules::isShortened's check.
    d.shortened = GradeRules::isShortened(q.flag(QStringLiteral("Skrocona")), d.row.nazwaSpecjalnosci);
    return d;
}

// Writes the message to the error log and returns it unchanged, so a caller can log and report in
// a single return.
QString failure(Database& db, const QString& text)
{
    SaveErrorLog(db, text, QStringLiteral("TStypAverageGrade"), QStringLiteral("solvarenta"));
    return text;
}

// A student without an album number is named with "bez numeru albumu" instead of an empty pair of
// parentheses.
QString badSemester(const StudentData& d)
{
    return QStringLiteral("Wystąpił problem Semestr „%1” studenta %2 %3 (%4) nie jest liczbą rzymską od I do X.")
        .arg(d.semestr, d.row.imie, d.row.nazwisko, d.row.numerAlbumu.isEmpty() ? QStringLiteral("bez numeru albumu") : d.row.numerAlbumu);
}
}

// Reads only this student's rows. The exemption flag decides both whether differences are queried
// and whether averageOf adds them. A student with no rows gets a default StudentRows, so every
// chosen semester reports zero counts and a 0 average.
TStypAverageGrade::Average TStypAverageGrade::average(qint64 student, const QList<int>& semesters)
{
    QHash<qint64, StudentRows> rows;
    // Ordered by the grade key, so that of two rows with one label, the earlier grade counts.
    Query grades = db_.query(gradeSelect + QStringLiteral("where o.idstudenta=:ids order by o.idoceny"));
    grades.bind(QStringLiteral("ids"), student).exec();
    readGrades(grades, rows);
    const bool exempt = Dialect::flagFromDb(
        db_.scalar(QStringLiteral("select NieLiczRozniceSrednia from studenci where ID=:ids"), {{QStringLiteral("ids"), student}}));
    if (!exempt) {
        // Differences with a non-zero `ind` are left out; a null `ind` counts as 0.
        Query differences = db_.query(differenceSelect + QStringLiteral("where d.idstudenta=:ids and coalesce(d.ind,0)=0 order by d.id"));
        differences.bind(QStringLiteral("ids"), student).exec();
        readDifferences(differences, rows);
    }
    return averageOf(rows.value(student), semesters, !exempt);
}

int TStypAverageGrade::semesterOf(qint64 student)
{
    // An empty or null semester gives 0, as does any text outside I..X.
    return GradeRules::semesterNumber(
        db_.scalar(QStringLiteral("select semestr from studenci where ID=:ids"), {{QStringLiteral("ids"), student}}).toString());
}

QString TStypAverageGrade::previousSemesterLabel(qint64 student, QString* problem)
{
    const QString semestr = db_.scalar(QStringLiteral("select semestr from studenci where ID=:ids"), {{QStringLiteral("ids"), student}})
                                .toString()
                                .trimmed();
    if (semestr.isEmpty())
        return QStringLiteral("-");
    const int n = GradeRules::semesterNumber(semestr);
    if (n == 0) {
        if (problem)
            *problem = QStringLiteral("Semestr „%1” nie jest liczbą rzymską od I do X.").arg(semestr);
        return QStringLiteral("-");
    }
    if (n < 2)
        return QStringLiteral("-");
    return GradeRules::formatAverage(average(student, {n - 1}).average);
}

QString TStypAverageGrade::applicants(int kindCode, const QDate& from, const QDate& to, QList<Applicant>& result)
{
    // Cleared first, so an early failure returns with an empty list.
    result.clear();
    // The kind must be one the filter offers, and the dates are checked next; all of this happens
    // before any query.
    if (!ApplicationKinds::filterOrder().contains(kindCode))
        return QStringLiteral("Nieznany rodzaj stypendium: %1.").arg(kindCode);
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Podaj obie daty wysłania: od i do.");
    if (from > to)
        return QStringLiteral("Data wysłania „od” (%1) jest późniejsza niż data „do” (%2).")
            .arg(from.toString(QStringLiteral("dd.MM.yyyy")), to.toString(QStringLiteral("dd.MM.yyyy")));

    QList<StudentData> students;
    try {
        // Applicants are sorted by surname, first name, then ID, and this order carries through to
        // the memo and the workbook.
        Query q = db_.query(QStringLiteral("select ") + studentColumns + QStringLiteral("where s.id in (") + applicantIds(QString()) +
                            QStringLiteral(") order by s.Nazwisko,s.Imie,s.ID"));
        bindApplicants(q, QString(), kindCode, from, to);
        q.exec();
        while (q.next())
            students.append(studentOf(q));
    } catch (const DbError& e) {
        return failure(db_, QStringLiteral("Wystąpil problem podczas pobierania listy studentów którzy wysłali wniosek o stypendium [") +
                                e.message() + QStringLiteral("])"));
    }
    if (students.isEmpty())
        return QStringLiteral("Nie znaleziono studentów którzy wysłali wniosek o stypendium ");

    QHash<qint64, StudentRows> rows;
    try {
        QHash<qint64, QList<StudentData>> graduates;
        // Replacing the from clause makes `s` the status-3 record that shares the applicant's
        // album number, so the graduate's columns are read. `a.ID as applicant` keeps the key back
        // to the applicant.
        QString graduateSql = QStringLiteral("select a.ID as applicant,") + studentColumns;
        graduateSql.replace(QStringLiteral("from studenci s "),
                            QStringLiteral("from studenci a inner join studenci s on s.NumerAlbumu=a.NumerAlbumu and s.status=3 "));
        Query grads = db_.query(graduateSql + QStringLiteral("where a.id in (") + applicantIds(QString()) +
                                QStringLiteral(") and a.semestr='I' and a.NumerAlbumu<>''"));
        bindApplicants(grads, QString(), kindCode, from, to);
        grads.exec();
        while (grads.next())
            graduates[grads.toInt64(QStringLiteral("applicant"))].append(studentOf(grads));
        // Only an unambiguous match is used. With exactly one graduate record, the whole
        // StudentData is replaced, id included, so later lookups use the graduate's id, semester,
        // exemption and grades. Two or more matches leave the applicant as listed.
        for (StudentData& s : students) {
            const auto it = graduates.constFind(s.row.id);
            if (it != graduates.constEnd() && it->size() == 1) {
                s = it->first();
                s.row.FAbsolwent = QStringLiteral(" - Absolwent");
            }
        }

        // The wanted ids are the applicants plus their graduate records. The two subqueries use
        // suffixes 1 and 2, so each grade and difference query binds both.
        const QString wanted = QStringLiteral("(select s.ID as sid from studenci s where s.id in (%1) union select g.ID %2) w")
                                   .arg(applicantIds(QStringLiteral("1")), graduatesOf(QStringLiteral("2")));
        Query grades = db_.query(gradeSelect + QStringLiteral("inner join ") + wanted + QStringLiteral(" on w.sid=o.idstudenta order by o.idoceny"));
        bindApplicants(grades, QStringLiteral("1"), kindCode, from, to);
        bindApplicants(grades, QStringLiteral("2"), kindCode, from, to);
        grades.exec();
        // The grades of all wanted students come in one query, sorted by grade key, and readGrades
        // splits them by student id.
        readGrades(grades, rows);
        // Differences are read for everyone; exempt students are left out later through
        // averageOf's flag.
        Query differences = db_.query(differenceSelect + QStringLiteral("inner join ") + wanted +
                                      QStringLiteral(" on w.sid=d.idstudenta where coalesce(d.ind,0)=0 order by d.id"));
        bindApplicants(differences, QStringLiteral("1"), kindCode, from, to);
        bindApplicants(differences, QStringLiteral("2"), kindCode, from, to);
        differences.exec();
        readDifferences(differences, rows);
    } catch (const DbError& e) {
        return failure(db_, QStringLiteral("Wystąpil problem podczas pobierania studentów [") + e.message() + QStringLiteral("])"));
    }

    // The first student whose semester is not I..X ends the listing with that student's message.
    for (StudentData& s : students) {
        Applicant a = s.row;
        a.semester = GradeRules::semesterNumber(s.semestr);
        if (a.semester == 0)
            return badSemester(s);
        // Example: semester 5, not shortened, gives back1 4 and back2 3. A shortened semester 6
        // gives 4 and 2. In semester 1, both are 1.
        a.back1 = GradeRules::semesterBack(a.semester, 1, s.shortened);
        a.back2 = GradeRules::semesterBack(a.semester, 2, s.shortened);
        // operator[] yields an empty StudentRows for a student without grades, which gives 0
        // averages.
        const StudentRows& mine = rows[a.id];
        const Average first = averageOf(mine, {a.back1}, !s.exempt);
        const Average second = averageOf(mine, {a.back2}, !s.exempt);
        a.average1 = first.average;
        a.counted1 = first.counted;
        a.average2 = second.average;
        a.counted2 = second.counted;
        // A semester with a 0 average is left out of the mean rather than halving it.
        a.mean = GradeRules::meanOfAverages({a.average1, a.average2});
        result.append(a);
    }
    return {};
}

// Reports only the first semester back and its average, e.g. "... średnia ocen: 4,17 - semestr 4".
QString TStypAverageGrade::memoLine(const Applicant& a)
{
    return a.imie + QLatin1Char(' ') + a.nazwisko + QStringLiteral(", ") + a.numerAlbumu + QLatin1Char(' ') + a.nazwaKierunku +
           QLatin1Char(' ') + a.nazwaSpecjalnosci + QLatin1Char(' ') + a.nazwaPlanu + QStringLiteral(" średnia ocen: ") +
           GradeRules::formatAverage(a.average1) + QStringLiteral(" - semestr ") + QString::number(a.back1);
}

const QStringList& TStypAverageGrade::workbookHeaders()
{
    // Fourteen columns, matching the fourteen cells of each workbook row. The first "Poprzedni
    // semestr" pair is back1, the second is back2.
    static const QStringList headers = {
        QStringLiteral("Imie"), QStringLiteral("Nazwisko"), QStringLiteral("Numer albumu"), QStringLiteral("Aktualny semestr"),
        QStringLiteral("Średnia ocen aktualny semestr"), QStringLiteral("Poprzedni semestr"), QStringLiteral("Średnia ocen poprzedni semestr"),
        QStringLiteral("Poprzedni semestr"), QStringLiteral("Średnia ocen poprzedni semestr"), QStringLiteral("Poprzednie semestry"),
        QStringLiteral("Średnia ocen za poprzednie semestry"), QStringLiteral("Plan"), QStringLiteral("Nazwa Kierunku"),
        QStringLiteral("Nazwa Specjalnosc")};
    return headers;
}

QString TStypAverageGrade::GenerateAverageGrade(int action, int kindCode, const QDate& from, const QDate& to, QStringList* lines,
                                                const QString& file)
{
    QList<Applicant> rows;
    const QString problem = applicants(kindCode, from, to, rows);
    if (!problem.isEmpty())
        return problem;
    // Any action other than 1 writes the workbook.
    if (action == 1) {
        if (lines) {
            lines->clear();
            for (const Applicant& a : rows)
                lines->append(memoLine(a));
        }
        return {};
    }
    WorkbookExport::Sheet sheet;
    sheet.name = QStringLiteral("Średnia ocen");
    for (const QString& h : workbookHeaders())
        sheet.columns.append({h});
    // Averages go in as numbers, so the committee can sort and filter them.
    const auto number = [](qint64 hundredths) { return WorkbookExport::Cell(double(hundredths) / 100.0); };
    // The current-semester average cell is always "-", and the album cell carries the graduate
    // suffix. An average of 417 hundredths goes in as the number 4.17.
    for (const Applicant& a : rows)
        sheet.rows.append({a.imie, a.nazwisko, a.numerAlbumu + a.FAbsolwent, qint64(a.semester), QStringLiteral("-"), qint64(a.back1),
                           number(a.average1), qint64(a.back2), number(a.average2),
                           QString::number(a.back2) + QStringLiteral(", ") + QString::number(a.back1), number(a.mean), a.nazwaPlanu,
                           a.nazwaKierunku, a.nazwaSpecjalnosci});
    // The workbook writer's result is returned as this function's failure text.
    return WorkbookExport::write(WorkbookExport::normaliseFileName(file), sheet);
}
