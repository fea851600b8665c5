#pragma once

#include <QDate>
#include <QList>
#include <QString>

class Database;

// Grade averages of students and of the applicants of a period: the rows of
// `oceny` labelled by subject, form and verification, and the programme
// differences unless the student is exempt from them.
class TStypAverageGrade {
public:
    explicit TStypAverageGrade(Database& db) : db_(db) {}

    // One semester of an average: what counted in it.
    struct SemesterPart {
        int semester = 0;
        int grades = 0;      // counted grades of `oceny`
        int differences = 0; // counted grades of programme differences
        qint64 average = 0;  // this semester alone, hundredths
    };
    struct Average {
        QList<SemesterPart> semesters;
        int counted = 0;
        qint64 average = 0; // over every chosen semester, hundredths
    };
    // The average of a student over `semesters` (1 .. 10). Throws DbError.
    Average average(qint64 student, const QList<int>& semesters);

    // The student's semester as 1 .. 10; 0 without one or when it is not I..X.
    int semesterOf(qint64 student);
    // The card's label: "-" in the first semester or without one, otherwise
    // the previous semester's average. A semester that is not I..X is said in
    // `problem`.
    QString previousSemesterLabel(qint64 student, QString* problem = nullptr);

    // One applicant of the listing, with the two semesters back and their averages.
    struct Applicant {
        qint64 id = 0;
        QString imie, nazwisko, numerAlbumu;
        QString FAbsolwent; // " - Absolwent" when the graduate record stands in
        QString nazwaKierunku, nazwaSpecjalnosci, nazwaPlanu;
        int semester = 0;
        int back1 = 0, back2 = 0;
        qint64 average1 = 0, average2 = 0, mean = 0;
        int counted1 = 0, counted2 = 0;
    };
    // The applicants of a kind (code) sent between two days, with their
    // averages; grades are read for all of them in one pass. Returns the
    // Polish failure, empty when listed.
    QString applicants(int kindCode, const QDate& from, const QDate& to, QList<Applicant>& rows);

    // The memo's line of an applicant.
    static QString memoLine(const Applicant& a);
    // GenerateAverageGrade: 1 lists the applicants into `lines`, 2 writes the
    // workbook `file` with the fourteen headers. Returns the Polish failure.
    QString GenerateAverageGrade(int action, int kindCode, const QDate& from, const QDate& to, QStringList* lines,
                                 const QString& file = {});

    static const QStringList& workbookHeaders();

private:
    Database& db_;
};
