/*
 * Tests Applications, the query layer behind the applications grid. The filter takes a kind code
 * (0 for all), a first day and a last day. students() lists one row per student and application
 * kind, downloadPairs() turns those rows into one download pair per student, and files() lists one
 * student's files. checkFilter validates a filter, and locate searches already loaded rows. The
 * fixture inserts students and doc rows, where isstyp marks a row as an application.
 */
#include "core/applications/application_kinds.h"
#include "core/applications/applications.h"
#include "support/test_database.h"

namespace {
class ApplicationsTest : public DatabaseTest {
protected:
    qint64 student(const QString& surname, const QString& album)
    {
        Query q = db().query(db().dialect().returningKey(
            QStringLiteral("insert into studenci (Imie, Nazwisko, NumerAlbumu) values ('Jan', :n, :a)"), QStringLiteral("ID")));
        q.bind({{QStringLiteral("n"), surname}, {QStringLiteral("a"), album}}).exec();
        return q.insertedKey();
    }
    // isstyp defaults to 1. The grid only lists doc rows where it is 1.
    void doc(qint64 id, int kind, const QDateTime& when, const QString& file, int isstyp = 1)
    {
        db().exec(QStringLiteral("insert into doc (ids, date, fileName, opis, isstyp, rodzaj) values (:i, :d, :f, 'Wniosek', :s, :r)"),
                  {{QStringLiteral("i"), id}, {QStringLiteral("d"), when}, {QStringLiteral("f"), file},
                   {QStringLiteral("s"), isstyp}, {QStringLiteral("r"), kind}});
    }
    // Each row becomes "surname/kind", so one comparison checks the order, the surnames and the
    // kinds at once.
    static QStringList surnames(const QList<ApplicationStudent>& rows)
    {
        QStringList names;
        for (const auto& r : rows)
            names << r.nazwisko + QLatin1Char('/') + QString::number(r.rodzaj);
        return names;
    }
};
}

// The rector's scholarship chosen in the filter lists the rector's
// applications (code 3), not the disabled students' (code 2); the days are
// whole, both ends included.
TEST_F(ApplicationsTest, KindAndDaysFilterTheGrid)
{
    const qint64 social = student(QStringLiteral("Żak"), QStringLiteral("11"));
    const qint64 disabled = student(QStringLiteral("Adamska"), QStringLiteral("12"));
    const qint64 rector = student(QStringLiteral("Łukasik"), QStringLiteral("13"));
    const QDate day(2026, 12, 1);
    doc(social, ApplicationKinds::Socjalne, QDateTime(day, QTime(0, 0)), QStringLiteral("a.pdf"));
    doc(disabled, ApplicationKinds::Specjalne, QDateTime(day.addDays(1), QTime(23, 59, 59)), QStringLiteral("b.pdf"));
    doc(rector, ApplicationKinds::Rektora, QDateTime(day.addDays(1), QTime(12, 0)), QStringLiteral("c.pdf"));
    doc(rector, ApplicationKinds::Rektora, QDateTime(day.addDays(1), QTime(13, 0)), QStringLiteral("d.pdf"));
    doc(rector, ApplicationKinds::Socjalne, QDateTime(day.addDays(2), QTime(0, 0)), QStringLiteral("e.pdf"));
    // The test expects this isstyp 0 row to appear in no listing; it also gives the social student
    // no kind-3 row.
    doc(social, ApplicationKinds::Rektora, QDateTime(day, QTime(9, 0)), QStringLiteral("x.pdf"), 0); // not an application

    // With an empty filter, each student appears once per kind, with the kinds ascending. The
    // rector's two kind-3 documents make a single row.
    EXPECT_EQ(surnames(Applications::students(db(), {})),
              (QStringList{QStringLiteral("Adamska/2"), QStringLiteral("Łukasik/1"), QStringLiteral("Łukasik/3"), QStringLiteral("Żak/1")}));
    // codeOf maps the caption to the rector's code, 3, so only Łukasik's kind-3 row remains.
    EXPECT_EQ(surnames(Applications::students(db(), {ApplicationKinds::codeOf(QStringLiteral("STYPENDIUM REKTOR DLA NAJLEPSZYCH STUDENTÓW")),
                                                     day, day.addDays(1)})),
              QStringList{QStringLiteral("Łukasik/3")});
    // Kind 0 means every kind. The days are whole and inclusive: 23:59:59 on the last day is in,
    // and midnight of the next day is out.
    EXPECT_EQ(surnames(Applications::students(db(), {0, day, day.addDays(1)})),
              (QStringList{QStringLiteral("Adamska/2"), QStringLiteral("Łukasik/3"), QStringLiteral("Żak/1")}));
    EXPECT_EQ(surnames(Applications::students(db(), {0, day.addDays(2), day.addDays(2)})), QStringList{QStringLiteral("Łukasik/1")});

    // Four rows for three students give three pairs, one per student, in the grid's order.
    const auto pairs = Applications::downloadPairs(Applications::students(db(), {}));
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[1].id, rector);
    EXPECT_EQ(pairs[1].numerAlbumu, QStringLiteral("13"));

    // The rector's three files come back with the earliest first; c.pdf at 12:00 is first. An
    // unknown id gives an empty list.
    const auto files = Applications::files(db(), rector);
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].fileName, QStringLiteral("c.pdf"));
    EXPECT_EQ(files[0].date, QDateTime(day.addDays(1), QTime(12, 0)));
    EXPECT_TRUE(Applications::files(db(), 999).isEmpty());
}

TEST_F(ApplicationsTest, FilterFaultsAndSearch)
{
    const QDate day(2026, 12, 1);
    // Each filter fault returns a non-empty message: an end day before the start, an unknown kind
    // 5, a missing end day. Zapomoga with equal days is accepted.
    EXPECT_TRUE(Applications::checkFilter({0, day, day.addDays(-1)}).contains(QStringLiteral("późniejsza")));
    EXPECT_FALSE(Applications::checkFilter({5, day, day}).isEmpty());
    EXPECT_FALSE(Applications::checkFilter({0, day, {}}).isEmpty());
    EXPECT_TRUE(Applications::checkFilter({ApplicationKinds::Zapomoga, day, day}).isEmpty());

    const QList<ApplicationStudent> rows = {{1, QStringLiteral("Jan"), QStringLiteral("Adamski"), QStringLiteral("500"), 0, {}},
                                            {2, QStringLiteral("Ewa"), QStringLiteral("Łukasik"), QStringLiteral("%12"), 0, {}},
                                            {3, QStringLiteral("Ola"), QStringLiteral("O'Neil"), QStringLiteral("7"), 0, {}}};
    // locate ignores case, including Polish letters ("łuk" finds Łukasik), and keeps an apostrophe
    // literal. It returns the row index, or -1 when nothing matches.
    EXPECT_EQ(Applications::locate(rows, QStringLiteral("łuk")), 1);
    EXPECT_EQ(Applications::locate(rows, QStringLiteral("o'n")), 2);
    // "%1" and "%" find the row whose album is "%12", so "%" is a literal character and not a
    // wildcard. An empty text finds nothing.
    EXPECT_EQ(Applications::locate(rows, QStringLiteral("%1")), 1);
    EXPECT_EQ(Applications::locate(rows, QStringLiteral("%")), 1);
    EXPECT_EQ(Applications::locate(rows, QStringLiteral("\"")), -1);
    EXPECT_EQ(Applications::locate(rows, QString()), -1);
}
