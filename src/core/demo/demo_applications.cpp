/*
 * Fills the demo database with a subject catalogue and semester entries, past grades for the first
 * students, and scholarship applications with their files and bank accounts. Lesson forms and
 * verification kinds come first, then subjects, then eight entries per semester whose keys,
 * grouped by semester, feed the grade rows. Every draw comes from the shared seeded generator, so
 * the same seed and call order give the same sample.
 */
#include "core/applications/application_kinds.h"
#include "core/applications/grade_rules.h"
#include "core/data/database.h"
#include "core/demo/demo_data.h"
#include "core/util/clock.h"

namespace {
const char* const subjects[] = {"Analiza matematyczna", "Mikroekonomia", "Makroekonomia", "Rachunkowość finansowa", "Prawo gospodarcze",
                                "Statystyka", "Język angielski", "Zarządzanie projektami", "Finanse przedsiębiorstw", "Etyka zawodu"};
// "5" and "4" appear twice each, so a first grade is one of them in two draws of ten; "ZAL" and
// "NB" come one time in ten each.
const char* const grades[] = {"2", "3", "3,5", "4", "4,5", "5", "5", "4", "ZAL", "NB"};
// Grades for the first students only: a large sample stays quick to make.
constexpr int studentsWithGrades = 3000;
}

// The subject catalogue with grades of earlier semesters, and scholarship
// applications of the last two months with their files and bank accounts,
// so the applications and averages pages show something real.
void fillDemoApplications(Database& db, std::mt19937& random)
{
    db.exec(QStringLiteral("insert into rodzaj (nazwa) values ('Wykład'), ('Ćwiczenia')"));
    db.exec(QStringLiteral("insert into zaliczenia (nazwa) values ('Egzamin'), ('Zaliczenie na ocenę')"));
    Query subject(db, db.dialect().returningKey(QStringLiteral("insert into przedmioty (nazwa) values (:n)"), QStringLiteral("idprzedmiotu")));
    Query entry(db, db.dialect().returningKey(QStringLiteral("insert into przedmiotywykladowcy (idprzedmiotu, semestr, rodzaj, weryfikacja, "
                                                             "godziny, ects) values (:p, :s, :r, :w, 30, 4)"),
                                              QStringLiteral("idwpisu")));
    // Every semester teaches four subjects, as a lecture with an exam and as classes.
    QHash<int, QList<qint64>> entries;
    QList<qint64> subjectIds;
    for (const char* name : subjects) {
        subject.bind(QStringLiteral("n"), QString::fromUtf8(name)).exec();
        subjectIds << subject.insertedKey();
    }
    // Both tables got two rows just above; the lowest keys are the lecture and the exam, and form
    // 1 below takes min + 1, which relies on the second row getting the next key.
    const qint64 lecture = db.scalar(QStringLiteral("select min(idrodzaju) from rodzaj")).toLongLong();
    const qint64 exam = db.scalar(QStringLiteral("select min(idzaliczenia) from zaliczenia")).toLongLong();
    for (int semester = 1; semester <= 10; ++semester)
        for (int i = 0; i < 4; ++i)
            for (int form = 0; form < 2; ++form) {
                // Semester s teaches subjects (3s + i) mod 10 for i = 0..3: semester 1 takes
                // indices 3–6, semester 2 takes 6–9, and semester 10 (33–36) repeats semester 1's
                // four.
                entry.bind({{QStringLiteral("p"), subjectIds[(semester * 3 + i) % subjectIds.size()]},
                            {QStringLiteral("s"), GradeRules::romanSemester(semester)},
                            {QStringLiteral("r"), lecture + form},
                            {QStringLiteral("w"), exam + form}})
                    .exec();
                entries[semester] << entry.insertedKey();
            }

    Query grade(db, QStringLiteral("insert into oceny (idstudenta, semestr, idprzedmiotu, Ocena1, Ocena2) values (:i, :s, :p, :o1, :o2)"));
    Query doc(db, QStringLiteral("insert into doc (ids, date, fileName, opis, uwagi, iscert, isstyp, rodzaj) "
                                 "values (:i, :d, :f, :o, :u, :c, 1, :r)"));
    Query account(db, QStringLiteral("insert into StypendiaDane (ids, konto) values (:i, :k)"));
    Query students(db, QStringLiteral("select ID, NumerAlbumu, Semestr from studenci where status=0 order by ID"));
    students.exec();
    int n = 0;
    const QDate today = Clock::today();
    // n rises only when a row was read; rows with n from 0 to 2999 pass, so the 3001st student
    // ends the loop and nobody after it gets grades or applications.
    while (students.next() && n++ < studentsWithGrades) {
        const qint64 id = students.toInt64(QStringLiteral("ID"));
        const int current = GradeRules::semesterNumber(students.text(QStringLiteral("Semestr")));
        // Only semesters before the current one get grades, none for a first-semester student; a
        // second grade comes in one case of six, drawn from the first six grades only, never "ZAL"
        // or "NB".
        for (int semester = 1; semester < current; ++semester)
            for (qint64 e : entries[semester])
                grade.bind({{QStringLiteral("i"), id}, {QStringLiteral("s"), GradeRules::romanSemester(semester)}, {QStringLiteral("p"), e},
                            {QStringLiteral("o1"), QString::fromUtf8(grades[random() % std::size(grades)])},
                            {QStringLiteral("o2"), random() % 6 == 0 ? QString::fromUtf8(grades[random() % 6]) : QString()}})
                    .exec();
        if (random() % 8 != 0)
            continue;
        // One applicant in eight: one or two applications, each with its files.
        const int kind = ApplicationKinds::filterOrder()[random() % 4];
        // Sent 0 to 59 days before today, between 8:00 and 19:59.
        const QDateTime sent(today.addDays(-int(random() % 60)), QTime(8 + int(random() % 12), int(random() % 60)));
        const QStringList files = {QStringLiteral("wniosek.pdf"), QStringLiteral("zaswiadczenie_o_dochodach.pdf"),
                                   QStringLiteral("orzeczenie.pdf")};
        // Specjalne always gets all three files, including orzeczenie.pdf; other kinds get the
        // application alone or with the income certificate, so files[f] stays within the three
        // entries.
        const int count = kind == ApplicationKinds::Specjalne ? 3 : 1 + int(random() % 2);
        for (int f = 0; f < count; ++f)
            doc.bind({{QStringLiteral("i"), id}, {QStringLiteral("d"), sent.addSecs(f * 60)}, {QStringLiteral("f"), files[f]},
                      {QStringLiteral("o"), f == 0 ? QStringLiteral("Wniosek") : QStringLiteral("Załącznik")},
                      {QStringLiteral("u"), QString()}, {QStringLiteral("c"), f > 0}, {QStringLiteral("r"), kind}})
                .exec();
        // One account per applicant whatever the file count: a group from 10 to 98, a fixed
        // middle, then three groups each from 1000 to 9998.
        account.bind({{QStringLiteral("i"), id},
                      {QStringLiteral("k"), QStringLiteral("%1 1020 5558 0000 %2 %3 %4")
                                                .arg(10 + random() % 89)
                                                .arg(1000 + random() % 8999)
                                                .arg(1000 + random() % 8999)
                                                .arg(1000 + random() % 8999)}})
            .exec();
    }
}
