/*
 * Checks how students are searched and navigated in the register against the nine-student fixture
 * database. The tests cover the number test isSearchInteger, the outcomes of StudentSearch
 * (TooShort, Searched, Jumped, NoJump), the dialog list of StudentFinder, locateIncremental on an
 * open list, the premium list, and the query plans of the search SQL. They also cover how
 * CurrentStudent moves, locates and refreshes. Each test after the first gets data, current and
 * db() from RegisterTest. The tests that feed quotes, percent signs and comment markers end by
 * checking that all nine students remain.
 */
#include "core/data/student_hooks.h"
#include "core/register/student_search.h"
#include "core/register/register_fixture.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Drains the dataset and returns its id column sorted, so the expected lists do not depend on the
// order the query returns rows in.
QList<qint64> ids(SharedDataset& list)
{
    // rowCount counts only the rows fetched so far, so a larger result would compare short without
    // this loop.
    while (list.canFetchMore())
        list.fetchMore();
    QList<qint64> out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << list.record(r).value(QStringLiteral("id")).toLongLong();
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SearchText, IntegerTest)
{
    // The table fixes how signs, leading zeros, a leading space, trailing letters and an
    // eleven-digit value are classified; "-5" is an integer here but "-666" is not.
    const struct {
        const char* text;
        bool integer;
    } cases[] = {{"123", true}, {"00123", true}, {"-5", true}, {"+7", true}, {"-666", false}, {"12a", false},
                 {"", false}, {" 12", false}, {"99999999999", false}, {"12345s", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isSearchInteger(QString::fromUtf8(c.text)), c.integer) << c.text;
}

using StudentSearchTest = RegisterTest;

TEST_F(StudentSearchTest, SurnamePrefixFollowsPolishLettersAndCase)
{
    StudentSearch s(*data);
    const struct {
        const char* text;
        bool onlyStudents;
        QList<qint64> found;
    } cases[] = {
        {"Ża", true, {1, 2}},         // "żak" too, not Zając nor Źdźbło
        {"ŻAK", true, {1, 2}},
        {"za", true, {3}},
        {"Źd", true, {4}},
        {"Kowal", true, {}},          // status 3 and 999 left out
        {"Kowal", false, {6}},        // status 3 shown, 999 never
        {"Dell'O", true, {5}},        // an apostrophe is just a letter to the query
        {"12345s", true, {}},         // small s: a surname search
        {"00123", true, {2, 3}},      // numbers that begin with 00123
        {"0012", true, {2, 3, 4}},
        {"Pro_", true, {8}},          // _ and % mean themselves
        {"Pr%", true, {}},
        {"Pro_cent%", true, {8}},
        {"' or 1=1 --", false, {}},
        {"%", false, {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // search rejects single characters with TooShort, so the one-character "%" row never runs
        // in this loop.
        if (text.size() < 2)
            continue;
        // ASSERT stops at the first text that is not searched, so results() is never read after a
        // refused search.
        ASSERT_EQ(s.search(text, c.onlyStudents), StudentSearch::Outcome::Searched) << c.text;
        EXPECT_EQ(ids(s.results()), c.found) << c.text;
    }
    // Still nine students, so none of the texts above changed the table.
    EXPECT_EQ(studentCount(), 9);
}

TEST_F(StudentSearchTest, OneCharacterRunsNothingAndTheSecondRuns)
{
    StudentSearch s(*data);
    // One character gives TooShort and leaves the results dataset unopened; the second character
    // is what starts a query.
    EXPECT_EQ(s.search(QStringLiteral("Ż"), true), StudentSearch::Outcome::TooShort);
    EXPECT_FALSE(s.results().isOpen());
    EXPECT_EQ(s.search(QStringLiteral("Ża"), true), StudentSearch::Outcome::Searched);
    EXPECT_EQ(s.results().rowCount(), 2);
}

TEST_F(StudentSearchTest, NumberWithCapitalSJumpsWithoutFillingTheList)
{
    StudentSearch s(*data);
    QSignalSpy moved(current, &CurrentStudent::changed);
    // A number ending in a capital S goes straight to the student whose number is exactly 00123
    // (ID 2). It emits changed once and opens no list, unlike "12345s" above, which is a surname
    // search.
    EXPECT_EQ(s.search(QStringLiteral("00123S"), true), StudentSearch::Outcome::Jumped);
    EXPECT_EQ(current->id(), 2);
    EXPECT_EQ(current->value(QStringLiteral("Nazwisko")).toString(), QStringLiteral("żak"));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_FALSE(s.results().isOpen());
    // No such number: the current student stays.
    EXPECT_EQ(s.search(QStringLiteral("4242S"), true), StudentSearch::Outcome::NoJump);
    EXPECT_EQ(current->id(), 2);
}

TEST_F(StudentSearchTest, DialogListSearchesSurnamesOrExactNumbersOfKnownStatuses)
{
    // Status 5 has no row in statusy, so student 3 must drop out of the list below even though it
    // would otherwise match.
    db().exec(QStringLiteral("update studenci set status=5 where ID=3")); // a status missing from statusy
    StudentFinder f(*data);
    // The second argument picks an exact number search over a surname prefix. With the third set,
    // "Ż" finds the same two żak students as the prefix search.
    f.search(QStringLiteral("Ż"), false, true);
    EXPECT_EQ(ids(f.results()), (QList<qint64>{1, 2}));
    // Empty text lists every student of a known status: 3 is gone because of the update above, and
    // 6 and 7 are absent as well.
    f.search(QString(), false, true);
    EXPECT_EQ(ids(f.results()), (QList<qint64>{1, 2, 4, 5, 8, 9}));
    // As an exact number "0012" finds only student 4, where the prefix search above found 2, 3 and
    // 4.
    f.search(QStringLiteral("0012"), true, false);
    EXPECT_EQ(ids(f.results()), (QList<qint64>{4}));
    // A single hit becomes the chosen id, and "001234" matches nobody, so it gives -1. The results
    // also carry the status description as opis.
    EXPECT_EQ(f.chosenId(), 4);
    EXPECT_EQ(f.results().value(QStringLiteral("opis")).toString(), QStringLiteral("student"));
    f.search(QStringLiteral("001234"), true, false);
    EXPECT_EQ(f.chosenId(), -1);
    // Whatever is typed is a value, never SQL.
    for (const char* text : {"' or '1'='1", "0012' --", "%", "_012"}) {
        f.search(QString::fromUtf8(text), true, false);
        EXPECT_TRUE(f.results().isEmpty()) << text;
        f.search(QString::fromUtf8(text), false, false);
        EXPECT_TRUE(f.results().isEmpty()) << text;
    }
    EXPECT_EQ(studentCount(), 9);
}

TEST_F(StudentSearchTest, IncrementalLocateOnAList)
{
    // A named dataset in ID order; locateIncremental moves its cursor and needs it open.
    SharedDataset& list = data->addDataset(QStringLiteral("ds_doc"), QStringLiteral("select ID, nazwisko, numeralbumu from studenci order by ID"));
    list.open();
    // Matching ignores case, so "żA" finds the surname żak at ID 1. "0012" lands on ID 2, the
    // first of 2, 3 and 4 in ID order. A failed locate returns false and leaves the cursor where
    // it was.
    EXPECT_TRUE(locateIncremental(list, QStringLiteral("żA")));
    EXPECT_EQ(list.value(QStringLiteral("ID")).toInt(), 1);
    EXPECT_TRUE(locateIncremental(list, QStringLiteral("0012")));
    EXPECT_EQ(list.value(QStringLiteral("ID")).toInt(), 2);
    EXPECT_FALSE(locateIncremental(list, QStringLiteral("Nikt")));
    EXPECT_EQ(list.value(QStringLiteral("ID")).toInt(), 2);
}

TEST_F(StudentSearchTest, PremiumListShowsUnacknowledgedChanges)
{
    // Only 1, 2 and 6 are listed: premiumakcept is 0 or null for them. Student 3 has it
    // acknowledged (1) and student 4 has a null premium, so both stay out.
    db().exec(QStringLiteral("update studenci set premium=1, premiumset=1, premiumakcept=0 where ID in (1, 6)"));
    db().exec(QStringLiteral("update studenci set premium=1, premiumset=1, premiumakcept=null where ID=2"));
    db().exec(QStringLiteral("update studenci set premium=1, premiumset=1, premiumakcept=1 where ID=3"));
    db().exec(QStringLiteral("update studenci set premium=null, premiumset=1 where ID=4"));
    StudentSearch s(*data);
    s.premiumList();
    EXPECT_EQ(ids(s.results()), (QList<qint64>{1, 2, 6}));
}

TEST_F(StudentSearchTest, ChoosingAStudentAddedAfterTheStartOpensIt)
{
    // The student is inserted through a second connection, and searching then opening row 0 must
    // still load it into current with its first name.
    auto other = openAnother();
    other->exec(QStringLiteral("insert into studenci (ID, Nazwisko, Imie, NumerAlbumu, status) values (50, 'Nowicka', 'Ida', '9001', 0)"));
    StudentSearch s(*data);
    ASSERT_EQ(s.search(QStringLiteral("Nowi"), true), StudentSearch::Outcome::Searched);
    ASSERT_TRUE(s.openChosen(0));
    EXPECT_EQ(current->id(), 50);
    EXPECT_EQ(current->value(QStringLiteral("Imie")).toString(), QStringLiteral("Ida"));
}

TEST_F(StudentSearchTest, SearchRunsOnTheIndexOfTheSearchedColumn)
{
    const Dialect& d = data->adoc().dialect();
    // On the server a sequential scan is priced out, so any plan that still reads the table proves
    // the condition cannot use an index.
    if (onServer()) {
        // A handful of rows is read whole unless a plain read is priced out:
        // then only a condition an index serves keeps the read off the table.
        db().exec(QStringLiteral("set enable_seqscan = off"));
        for (const auto& [byNumber, index] : {std::pair{false, QStringLiteral("studenci_nazwisko")},
                                              std::pair{true, QStringLiteral("studenci_album")}}) {
            for (bool only : {true, false}) {
                const auto v = Dialect::beginsWithValues(QStringLiteral("Ko"));
                QString sql = StudentSearch::searchSql(d, byNumber, only);
                // ":t_from" and ":t_to" are replaced before ":t" because ":t" is a prefix of both,
                // and replacing it first would corrupt them.
                sql.replace(QStringLiteral(":t_from"), QStringLiteral("'%1'").arg(v.from))
                    .replace(QStringLiteral(":t_to"), QStringLiteral("'%1'").arg(v.to))
                    .replace(QStringLiteral(":t"), QStringLiteral("'%1'").arg(v.pattern));
                QSqlQuery q(db().connection());
                ASSERT_TRUE(q.exec(QStringLiteral("explain ") + d.nativeSql(sql))) << q.lastError().text().toStdString();
                QString plan;
                while (q.next())
                    plan += q.value(0).toString() + QLatin1Char('\n');
                // Any index led by or ending in the searched column will do
                // (the status list has its own covering one).
                const QString column = index.mid(index.indexOf(QLatin1Char('_')) + 1);
                EXPECT_TRUE(plan.contains(QRegularExpression(QStringLiteral("using studenci_(\\w+_)?%1(_\\w+)? ").arg(column)))) << plan.toStdString();
                EXPECT_FALSE(plan.contains(QStringLiteral("Seq Scan on studenci"))) << plan.toStdString();
            }
        }
        return;
    }
    // The embedded path binds the three values and reads the plan's detail column. The named index
    // must be used, and no TEMP B-TREE may appear, so no extra sort is done for the order.
    for (const auto& [byNumber, index] : {std::pair{false, QStringLiteral("studenci_nazwisko")},
                                          std::pair{true, QStringLiteral("studenci_album")}}) {
        for (bool only : {true, false}) {
            Query q(data->adoc(), QStringLiteral("explain query plan ") + StudentSearch::searchSql(d, byNumber, only));
            const auto v = Dialect::beginsWithValues(QStringLiteral("Ko"));
            q.bind({{QStringLiteral("t"), v.pattern}, {QStringLiteral("t_from"), v.from}, {QStringLiteral("t_to"), v.to}}).exec();
            QString plan;
            while (q.next())
                plan += q.text(QStringLiteral("detail")) + QLatin1Char('\n');
            EXPECT_TRUE(plan.contains(QStringLiteral("studenci USING INDEX ") + index)) << plan.toStdString();
            EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
        }
    }
}

TEST_F(StudentSearchTest, RecordNavigationWalksInKeyOrderAndRecalculates)
{
    QList<qint64> recalculated;
    // The hook records each recalculation. Every navigate call recalculates, a refused one
    // included. Trace: refused Prior gives 1, then Next 2, Last 9, refused Next 9, Prior 8, First
    // 1, giving the list checked below.
    setRecalculateStudent([&](TdaneDB&, qint64 id) { recalculated << id; });
    EXPECT_EQ(current->id(), 1);
    EXPECT_TRUE(current->isFirst());
    EXPECT_FALSE(current->navigate(CurrentStudent::Move::Prior));
    EXPECT_TRUE(current->navigate(CurrentStudent::Move::Next));
    EXPECT_EQ(current->id(), 2);
    EXPECT_TRUE(current->navigate(CurrentStudent::Move::Last));
    EXPECT_EQ(current->id(), 9);
    EXPECT_TRUE(current->isLast());
    EXPECT_FALSE(current->navigate(CurrentStudent::Move::Next));
    EXPECT_TRUE(current->navigate(CurrentStudent::Move::Prior));
    EXPECT_EQ(current->id(), 8);
    EXPECT_TRUE(current->navigate(CurrentStudent::Move::First));
    EXPECT_EQ(current->id(), 1);
    // The hook is cleared before the checks, so locate(404) cannot add to the list.
    setRecalculateStudent({});
    EXPECT_EQ(recalculated, (QList<qint64>{1, 2, 9, 9, 8, 1}));
    // An unknown id fails and moves nothing: both current and the ds_studenci dataset stay on
    // student 1, whose number is 12345.
    EXPECT_FALSE(current->locate(404));
    EXPECT_EQ(current->id(), 1);
    EXPECT_EQ(data->dataset(QStringLiteral("ds_studenci"))->value(QStringLiteral("NumerAlbumu")).toString(), QStringLiteral("12345"));
}

TEST_F(StudentSearchTest, CurrentStudentDeletedElsewhereGivesWayToTheNext)
{
    ASSERT_TRUE(current->locate(3));
    QSignalSpy moved(current, &CurrentStudent::changed);
    // The delete runs on another connection. refresh then finds student 3 gone and moves to the
    // next key, 4, emitting changed once.
    openAnother()->exec(QStringLiteral("delete from studenci where ID=3"));
    current->refresh();
    EXPECT_EQ(current->id(), 4);
    EXPECT_EQ(moved.count(), 1);
}

} // namespace
