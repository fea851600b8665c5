/*
 * Tests TStypAverageGrade on a small register. Grades in oceny hang off przedmiotywykladowcy
 * entries, each keyed by semester, subject, form and verification. RozniceProgramowe adds
 * programme differences, and doc rows are the portal's applications. Averages come back as
 * integers in hundredths, such as 333 for 3.33. average() takes a list of semesters back from the
 * student's own. applicants() lists one kind's applicants in a date range with two semesters back
 * each. GenerateAverageGrade writes that listing either as text lines or as a workbook.
 */
#include "core/applications/application_kinds.h"
#include "core/applications/average_grade.h"
#include "core/applications/grade_rules.h"
#include "support/test_database.h"

#include <QFile>

namespace {
// A small register: subjects with their forms and verifications, grades and
// programme differences, and applications of the portal.
class AverageGradeTest : public DatabaseTest {
protected:
    // Specialisation 2 has Skrocona 1. The shortened student in ApplicantsListing uses it, and
    // that student's semesters back differ from the plain ones.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        db().exec(QStringLiteral("insert into rodzaj (idrodzaju, nazwa) values (1, 'Wykład'), (2, 'Ćwiczenia')"));
        db().exec(QStringLiteral("insert into zaliczenia (idzaliczenia, nazwa) values (1, 'Egzamin'), (2, 'Zaliczenie na ocenę')"));
        db().exec(QStringLiteral("insert into przedmioty (idprzedmiotu, nazwa) values (1, 'Analiza'), (2, 'Fizyka'), (3, 'Ekonomia')"));
        db().exec(QStringLiteral("insert into kierunki (IDKierunku, NazwaKierunku) values (1, 'Ekonomia')"));
        db().exec(QStringLiteral("insert into plany (IDPlanu, NazwaPlanu) values (1, 'Stacjonarne 2026')"));
        db().exec(QStringLiteral("insert into specjalnosci (IDSpecjalnosci, NazwaSpecjalnosci, Kierunek, Skrocona) values "
                                 "(1, 'Rachunkowość', 1, 0), (2, 'Finanse', 1, 1)"));
    }

    // exempt sets NieLiczRozniceSrednia, which makes the averages ignore programme differences.
    qint64 student(const QString& album, const QString& semestr, int status = 0, int specialisation = 1, bool exempt = false)
    {
        Query q = db().query(db().dialect().returningKey(
            QStringLiteral("insert into studenci (Imie, Nazwisko, NumerAlbumu, Semestr, status, Kierunek, Specjalnosc, Plan, "
                           "NieLiczRozniceSrednia) values ('Anna', :n, :a, :s, :st, 1, :sp, 1, :e)"),
            QStringLiteral("ID")));
        q.bind({{QStringLiteral("n"), QStringLiteral("Nowak ") + album}, {QStringLiteral("a"), album}, {QStringLiteral("s"), semestr},
                {QStringLiteral("st"), status}, {QStringLiteral("sp"), specialisation}, {QStringLiteral("e"), exempt}});
        q.exec();
        return q.insertedKey();
    }
    // One grade row of a subject entry (subject, form, verification) in a semester.
    // A key of 0 lets the database choose one.
    void grade(qint64 id, const QString& semestr, int subject, int form, const QStringList& grades, int verification = 1, qint64 key = 0)
    {
        // Grades for the same semester, subject, form and verification share one entry, which is
        // what makes two rows carry the same label.
        const qint64 entry = entryFor(semestr, subject, form, verification);
        // When a key is given, the idoceny column and its parameter are spliced in. Otherwise the
        // database assigns the key.
        Query q = db().query(QStringLiteral("insert into oceny (%1idstudenta, semestr, idprzedmiotu, Ocena1, Ocena2, Ocena3, Ocena4) "
                                            "values (%2:i, :s, :p, :o1, :o2, :o3, :o4)")
                                 .arg(key ? QStringLiteral("idoceny, ") : QString(), key ? QStringLiteral(":k, ") : QString()));
        q.bind({{QStringLiteral("i"), id}, {QStringLiteral("s"), semestr}, {QStringLiteral("p"), entry},
                {QStringLiteral("o1"), grades.value(0)}, {QStringLiteral("o2"), grades.value(1)},
                {QStringLiteral("o3"), grades.value(2)}, {QStringLiteral("o4"), grades.value(3)}});
        if (key)
            q.bind(QStringLiteral("k"), key);
        q.exec();
    }
    void difference(qint64 id, const QString& semestr, const QString& subject, const QString& g1, int ind = 0)
    {
        db().exec(QStringLiteral("insert into RozniceProgramowe (idstudenta, semestr, przedmiot, ind, Ocena1) values (:i, :s, :p, :ind, :o)"),
                  {{QStringLiteral("i"), id}, {QStringLiteral("s"), semestr}, {QStringLiteral("p"), subject},
                   {QStringLiteral("ind"), ind}, {QStringLiteral("o"), g1}});
    }
    void application(qint64 id, int kind, const QDate& day)
    {
        db().exec(QStringLiteral("insert into doc (ids, date, fileName, isstyp, rodzaj) values (:i, :d, 'wniosek.pdf', 1, :r)"),
                  {{QStringLiteral("i"), id}, {QStringLiteral("d"), QDateTime(day, QTime(14, 5))}, {QStringLiteral("r"), kind}});
    }

    qint64 entryFor(const QString& semestr, int subject, int form, int verification)
    {
        const QVariant found = db().scalar(QStringLiteral("select idwpisu from przedmiotywykladowcy where semestr=:s and idprzedmiotu=:p "
                                                          "and rodzaj=:f and weryfikacja=:v"),
                                           {{QStringLiteral("s"), semestr}, {QStringLiteral("p"), subject},
                                            {QStringLiteral("f"), form}, {QStringLiteral("v"), verification}});
        // An invalid QVariant means no entry exists yet, so one is inserted and its key returned.
        if (found.isValid())
            return found.toLongLong();
        Query q = db().query(db().dialect().returningKey(
            QStringLiteral("insert into przedmiotywykladowcy (idprzedmiotu, semestr, rodzaj, weryfikacja) values (:p, :s, :f, :v)"),
            QStringLiteral("idwpisu")));
        q.bind({{QStringLiteral("s"), semestr}, {QStringLiteral("p"), subject}, {QStringLiteral("f"), form}, {QStringLiteral("v"), verification}});
        q.exec();
        return q.insertedKey();
    }

    const QDate day = QDate(2026, 12, 10);
};
}

// Labels join subject, form and verification; the same subject as lecture
// and as classes counts twice, a repeated entry once, whichever the engine
// reads first: the first row by the grade's key.
TEST_F(AverageGradeTest, StudentAverageOverSemesters)
{
    const qint64 s = student(QStringLiteral("100"), QStringLiteral("III"));
    // "ZAL" is not a number and is skipped. "3,5" uses a decimal comma and counts, while "4.5"
    // with a dot does not count.
    grade(s, QStringLiteral("I"), 1, 1, {QStringLiteral("2"), QStringLiteral("3,5"), QStringLiteral("ZAL")});
    grade(s, QStringLiteral("I"), 1, 1, {QStringLiteral("5")}); // same label: adds nothing
    grade(s, QStringLiteral("I"), 1, 2, {QStringLiteral("4.5"), QStringLiteral("abc")}); // nothing counts
    grade(s, QStringLiteral("I"), 1, 2, {QStringLiteral("4,5")});                      // so this one does
    grade(s, QStringLiteral("II"), 2, 1, {QStringLiteral("4")});
    grade(s, QStringLiteral("II"), 2, 1, {QStringLiteral("3")}, 2);
    grade(s, QStringLiteral("XI"), 2, 1, {QStringLiteral("2")}); // no semester anyone asks for
    // Stored in the other order than their keys: the smaller key counts.
    grade(s, QStringLiteral("III"), 3, 1, {QStringLiteral("5")}, 1, 900002);
    grade(s, QStringLiteral("III"), 3, 1, {QStringLiteral("2")}, 1, 900001);

    TStypAverageGrade averages(db());
    // Semester list {1} means one semester back. The student is in III, so this reads semester II.
    const auto first = averages.average(s, {1});
    EXPECT_EQ(first.counted, 3);
    // Only the first II/Analiza/lecture row counts (2 and 3,5). The second form's first row gives
    // nothing, so its later "4,5" counts: (2 + 3.5 + 4.5) / 3 = 3.33, giving 333.
    EXPECT_EQ(first.average, 333); // (2 + 3,5 + 4,5) / 3
    const auto both = averages.average(s, {1, 2});
    EXPECT_EQ(both.counted, 5);
    // The two back is semester I, with 4 and 3 under different verifications. Every grade weighs
    // the same: (10 + 7) / 5 = 3.40, giving 340. That semester's own mean is (4 + 3) / 2 = 350.
    EXPECT_EQ(both.average, 340);
    ASSERT_EQ(both.semesters.size(), 2);
    EXPECT_EQ(both.semesters[1].average, 350);
    // The label is the previous semester's average with a decimal comma and two places.
    EXPECT_EQ(averages.previousSemesterLabel(s), QStringLiteral("3,50"));
    EXPECT_EQ(averages.average(s, {3}).average, 200);
}

// Programme differences count unless the student is exempt, also in a
// semester without grades; "NZAL" and "IOP" never, rows marked ind never.
TEST_F(AverageGradeTest, ProgrammeDifferences)
{
    const qint64 counted = student(QStringLiteral("200"), QStringLiteral("III"));
    const qint64 exempt = student(QStringLiteral("201"), QStringLiteral("III"), 0, 1, true);
    for (qint64 s : {counted, exempt}) {
        grade(s, QStringLiteral("I"), 1, 1, {QStringLiteral("3")});
        difference(s, QStringLiteral("I"), QStringLiteral("Statystyka"), QStringLiteral("5"));
        difference(s, QStringLiteral("I"), QStringLiteral("Statystyka"), QStringLiteral("2")); // same label
        difference(s, QStringLiteral("I"), QStringLiteral("Prawo"), QStringLiteral("NZAL"));
        difference(s, QStringLiteral("I"), QStringLiteral("Etyka"), QStringLiteral("2"), 1);
        difference(s, QStringLiteral("II"), QStringLiteral("Logika"), QStringLiteral("4"));
    }
    TStypAverageGrade averages(db());
    // One back is semester II: grade 3, then Statystyka 5, since its second row of 2 repeats the
    // label. NZAL and the ind row are skipped: (3 + 5) / 2 gives 400. Two back is semester I, with
    // only Logika 4, so 400.
    EXPECT_EQ(averages.average(counted, {1}).average, 400);
    EXPECT_EQ(averages.average(counted, {2}).average, 400);
    // The exempt student gets the grade alone in one case (300). In the other there are no grades,
    // and that averages 0.
    EXPECT_EQ(averages.average(exempt, {1}).average, 300);
    EXPECT_EQ(averages.average(exempt, {2}).average, 0);
}

TEST_F(AverageGradeTest, CardLabel)
{
    TStypAverageGrade averages(db());
    // A first-semester student or an empty semester has no previous semester, shown as "-". A
    // previous semester without grades shows "0,00".
    EXPECT_EQ(averages.previousSemesterLabel(student(QStringLiteral("300"), QStringLiteral("I"))), QStringLiteral("-"));
    EXPECT_EQ(averages.previousSemesterLabel(student(QStringLiteral("301"), QString())), QStringLiteral("-"));
    EXPECT_EQ(averages.previousSemesterLabel(student(QStringLiteral("302"), QStringLiteral("II"))), QStringLiteral("0,00"));
    QString problem;
    // Semester XII gives "-" and also fills the optional problem text.
    EXPECT_EQ(averages.previousSemesterLabel(student(QStringLiteral("303"), QStringLiteral("XII")), &problem), QStringLiteral("-"));
    EXPECT_FALSE(problem.isEmpty());
}

// The applicants of one kind and period, each with two semesters back; the
// mean leaves out a semester without grades; a first-semester student is
// listed with the graduate record of the same album number.
TEST_F(AverageGradeTest, ApplicantsListing)
{
    // Semester IV looks back to III, with 4.5 (450), and to II, which has no grades (0). The mean
    // leaves II out and stays 450.
    const qint64 plain = student(QStringLiteral("400"), QStringLiteral("IV"));
    grade(plain, QStringLiteral("III"), 1, 1, {QStringLiteral("4"), QStringLiteral("5")});
    // The shortened student in VI looks back to IV (300) and II (500) and skips V. The mean is
    // (300 + 500) / 2 = 400.
    const qint64 shortened = student(QStringLiteral("401"), QStringLiteral("VI"), 0, 2);
    grade(shortened, QStringLiteral("IV"), 1, 1, {QStringLiteral("3")});
    grade(shortened, QStringLiteral("II"), 1, 1, {QStringLiteral("5")});
    grade(shortened, QStringLiteral("V"), 1, 1, {QStringLiteral("2")});
    // The freshman with album 402 is listed through the graduate record of the same album (status
    // 3, semester VI). That record has semester 6, one back of 5 and the mark " - Absolwent".
    const qint64 freshman = student(QStringLiteral("402"), QStringLiteral("I"));
    const qint64 graduate = student(QStringLiteral("402"), QStringLiteral("VI"), 3);
    grade(graduate, QStringLiteral("V"), 2, 1, {QStringLiteral("5")});
    const qint64 noAlbum = student(QString(), QStringLiteral("I"));
    // This status-3 record is not attached to the empty-album applicant, who stays listed under
    // their own id.
    student(QString(), QStringLiteral("VI"), 3); // an empty album number matches no one
    const qint64 otherKind = student(QStringLiteral("404"), QStringLiteral("II"));
    const qint64 late = student(QStringLiteral("405"), QStringLiteral("II"));
    for (qint64 s : {plain, shortened, freshman, noAlbum})
        application(s, ApplicationKinds::Rektora, day);
    // The second application falls in the range too, yet plain still gives one row. Of the other
    // two applications, one has the wrong kind and the later one falls after the range.
    application(plain, ApplicationKinds::Rektora, day.addDays(-3)); // two applications, one row
    application(otherKind, ApplicationKinds::Specjalne, day);
    application(late, ApplicationKinds::Rektora, day.addDays(1));

    TStypAverageGrade averages(db());
    QList<TStypAverageGrade::Applicant> rows;
    ASSERT_EQ(averages.applicants(ApplicationKinds::Rektora, day.addDays(-5), day, rows), QString());
    ASSERT_EQ(rows.size(), 4);
    QMap<QString, TStypAverageGrade::Applicant> byAlbum;
    for (const auto& r : rows)
        byAlbum[r.numerAlbumu] = r;

    const auto p = byAlbum.value(QStringLiteral("400"));
    EXPECT_EQ(std::tuple(p.semester, p.back1, p.average1, p.back2, p.average2, p.mean), std::tuple(4, 3, 450, 2, 0, 450));
    const auto s = byAlbum.value(QStringLiteral("401"));
    EXPECT_EQ(std::tuple(s.back1, s.average1, s.back2, s.average2, s.mean), std::tuple(4, 300, 2, 500, 400));
    const auto g = byAlbum.value(QStringLiteral("402"));
    EXPECT_EQ(g.id, graduate);
    EXPECT_EQ(g.FAbsolwent, QStringLiteral(" - Absolwent"));
    EXPECT_EQ(std::tuple(g.semester, g.back1, g.average1), std::tuple(6, 5, 500));
    const auto n = byAlbum.value(QString());
    EXPECT_EQ(n.id, noAlbum);
    EXPECT_TRUE(n.FAbsolwent.isEmpty());

    QStringList lines;
    // Mode 1 fills text lines. The only applicant in day..day with grades is plain, described by
    // name, album, field, specialisation, plan, average and semester.
    ASSERT_EQ(averages.GenerateAverageGrade(1, ApplicationKinds::Rektora, day, day, &lines), QString());
    EXPECT_TRUE(lines.contains(QStringLiteral("Anna Nowak 400, 400 Ekonomia Rachunkowość Stacjonarne 2026 średnia ocen: 4,50 - semestr 3")))
        << lines.join(QLatin1Char('\n')).toStdString();

    const QString book = home() + QStringLiteral("Srednie");
    // Mode 2 writes a workbook. The base name "Srednie" is expected to come out as the lower-case
    // file srednie.xlsx.
    ASSERT_EQ(averages.GenerateAverageGrade(2, ApplicationKinds::Rektora, day, day, nullptr, book), QString());
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("srednie.xlsx")));
    EXPECT_EQ(TStypAverageGrade::workbookHeaders().size(), 14);
}

TEST_F(AverageGradeTest, ListingRefusals)
{
    TStypAverageGrade averages(db());
    QList<TStypAverageGrade::Applicant> rows;
    // Each refusal returns a message: no applicants for the kind and days, an end day before the
    // start ("późniejsza"), and an unknown kind 9.
    EXPECT_EQ(averages.applicants(ApplicationKinds::Socjalne, day, day, rows),
              QStringLiteral("Nie znaleziono studentów którzy wysłali wniosek o stypendium "));
    EXPECT_TRUE(averages.applicants(ApplicationKinds::Socjalne, day, day.addDays(-1), rows).contains(QStringLiteral("późniejsza")));
    EXPECT_FALSE(averages.applicants(9, day, day, rows).isEmpty());
    // An applicant in semester XI makes the listing fail with a problem message that names XI.
    const qint64 bad = student(QStringLiteral("500"), QStringLiteral("XI"));
    application(bad, ApplicationKinds::Socjalne, day);
    const QString problem = averages.applicants(ApplicationKinds::Socjalne, day, day, rows);
    EXPECT_TRUE(problem.startsWith(QStringLiteral("Wystąpił problem "))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("XI")));
}
