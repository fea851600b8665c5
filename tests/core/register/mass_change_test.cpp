/*
 * Tests the mass change of student status over a small register seeded for each test. The seed is
 * four statuses whose keys are out of table order and six students: five with status 0 and one
 * with status 2, each with a balance of -5. MassChangeList is rebuilt for a status and a surname
 * filter and keeps its ticks by student ID across rebuilds. Its execute applies MassChangeOptions
 * to the ticked students of that status and reports progress through a callback. applyMassChange
 * is also called directly, to show that a failure leaves every student unchanged and that missing
 * IDs are skipped, and interest options are loaded and saved on the same students.
 */
#include "core/ledger/interest_options.h"
#include "core/register/mass_change.h"
#include "support/test_database.h"

namespace {
class MassChangeTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Keys that are not 0, 1, 2, ... in table order.
        db().exec(QStringLiteral("insert into statusy (idstatusu, opis) values (5, 'absolwent'), (0, 'student'), (2, 'urlop'), (9, 'skreślony')"));
        // The loop gives ids[0] to ids[4] to the status-0 surnames in this order, and ids[5] to
        // the one status-2 student. The Polish letter, the percent sign and the two surnames
        // starting with Now feed the sorting, literal-filter and substring cases below.
        for (const char* name : {"Żak", "Nowak", "Nowicka", "Pro%cent", "Abacki"})
            ids << add(QString::fromUtf8(name), 0);
        ids << add(QStringLiteral("Nowy"), 2);
    }
    qint64 add(const QString& surname, int status)
    {
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into studenci (Nazwisko, Imie, NumerAlbumu, status, Saldo) values (:n, 'Jan', :a, :s, :saldo)"), QStringLiteral("ID")));
        q.bind({{QStringLiteral("n"), surname},
                {QStringLiteral("a"), QString::number(100 + ids.size())},
                {QStringLiteral("s"), status},
                {QStringLiteral("saldo"), Money::fromWhole(-5)}})
            .exec();
        return q.insertedKey();
    }
    QStringList texts(const MassChangeList& list)
    {
        QStringList out;
        for (const MassChangeList::Item& i : list.items())
            out << i.text;
        return out;
    }
    QList<qint64> ids;
};

TEST_F(MassChangeTest, StatusesCarryTheirKeys)
{
    // The seeded keys 5, 0, 2 and 9 come back ordered by key, so index 2 holds key 5 and not a
    // row's position in the table.
    const QList<StudentStatus> s = readStatuses(db());
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0].code, 0);
    EXPECT_EQ(s[2].code, 5);
    EXPECT_EQ(s[2].opis, QStringLiteral("absolwent"));
}

TEST_F(MassChangeTest, ListFiltersByStatusAndSurnameAndKeepsTicks)
{
    MassChangeList list(db());
    list.rebuild(0, QString());
    // Only the five status-0 students appear, ordered by surname with Ż after the plain letters.
    // Index 1 below is therefore Nowak, ids[1].
    EXPECT_EQ(texts(list), (QStringList{QStringLiteral("Jan Abacki (104)"), QStringLiteral("Jan Nowak (101)"), QStringLiteral("Jan Nowicka (102)"),
                                       QStringLiteral("Jan Pro%cent (103)"), QStringLiteral("Jan Żak (100)")}));
    list.setData(list.index(1), Qt::Checked, Qt::CheckStateRole);
    list.rebuild(0, QStringLiteral("ak")); // contains, in any letter case
    EXPECT_EQ(texts(list), (QStringList{QStringLiteral("Jan Nowak (101)"), QStringLiteral("Jan Żak (100)")}));
    list.rebuild(0, QStringLiteral("%"));
    EXPECT_EQ(texts(list), QStringList{QStringLiteral("Jan Pro%cent (103)")}); // the text is a value, not a pattern
    // Quotes and a comment marker are taken as filter text only: nobody matches, and the full
    // rebuild afterwards still lists five students.
    list.rebuild(0, QStringLiteral("'; delete from studenci; --"));
    EXPECT_TRUE(list.items().isEmpty());
    list.rebuild(0, QString());
    // The tick set on Nowak outlived three rebuilds that hid the row.
    EXPECT_EQ(list.data(list.index(1), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(list.ck(), QStringList{QString::number(ids[1])});
    // ck holds the ticked IDs as strings, and lid holds the IDs of every listed row.
    EXPECT_EQ(list.lid().size(), 5);
    list.rebuild(2, QString());
    EXPECT_EQ(texts(list), QStringList{QStringLiteral("Jan Nowy (105)")});
}

TEST_F(MassChangeTest, ExecuteChangesTheTickedStudentsOfTheStatusTogether)
{
    MassChangeList list(db());
    // The filter shows only Nowak and Nowicka; the status-2 student Nowy is outside this list
    // entirely.
    list.rebuild(0, QStringLiteral("Now"));
    list.setTicked(ids[1], true);
    list.setTicked(ids[0], true); // not shown under the filter, still ticked
    list.setTicked(ids[5], true); // of another status: not in this list
    db().exec(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo) values (:s, :k, 'Czesne')"),
              {{QStringLiteral("s"), ids[1]}, {QStringLiteral("k"), Money::fromWhole(5)}});
    MassChangeOptions options;
    options.status = 5;
    options.settled = true;
    options.clearBalance = true;
    QList<int> progress;
    // Only the two ticked status-0 students are changed, and the callback sees done counts of 1
    // and then 2.
    EXPECT_EQ(list.execute(options, [&progress](int done, int) { progress << done; }), 2);
    EXPECT_EQ(progress, (QList<int>{1, 2}));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from studenci where status=5 and rozliczone=1 and Saldo=0")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from obciazenia")).toInt(), 1); // charges stay
    EXPECT_EQ(db().scalar(QStringLiteral("select status from studenci where ID=:id"), {{QStringLiteral("id"), ids[5]}}).toInt(), 2);
    EXPECT_EQ(list.ck(), QStringList{QString::number(ids[5])}); // the changed ones are unticked
}

TEST_F(MassChangeTest, AFailureInTheMiddleChangesNobody)
{
    // Updates of ids[2], the third student in the batch, are made to fail, so the first two have
    // already been written when the error comes.
    failWrites(QStringLiteral("studenci"), QStringLiteral("update"), QStringLiteral("new.ID=%1").arg(ids[2]), QStringLiteral("odmowa"));
    MassChangeOptions options;
    options.clearBalance = true;
    EXPECT_THROW(applyMassChange(db(), {ids[0], ids[1], ids[2], ids[3]}, options), DbError);
    // No balance became zero, so the whole batch was undone together.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from studenci where Saldo=0")).toInt(), 0);
    EXPECT_EQ(applyMassChange(db(), {ids[0], 99999}, options), 1); // a deleted student is skipped
    // Default options change nothing and report zero.
    EXPECT_EQ(applyMassChange(db(), {ids[1]}, MassChangeOptions{}), 0);
}

TEST_F(MassChangeTest, InterestOptionsNameWhoChangedTheTuition)
{
    std::optional<InterestOptions> o = loadInterestOptions(db(), ids[0]);
    ASSERT_TRUE(o.has_value());
    EXPECT_TRUE(o->od); // empty counts as accruing
    o->jakieodsetki = 1;
    o->powodzmiany = QStringLiteral("Rabat");
    EXPECT_EQ(saveInterestOptions(db(), ids[0], *o, QStringLiteral("Ola")), QString());
    EXPECT_EQ(loadInterestOptions(db(), ids[0])->ktozmienil, QString()); // the amount did not change
    // Changing the amount is what records the saving user; edits to the option and the reason
    // alone left that field empty.
    o->jakiesaldo = Money::fromWhole(3000);
    o->od = false;
    EXPECT_EQ(saveInterestOptions(db(), ids[0], *o, QStringLiteral("Ola")), QString());
    const InterestOptions stored = *loadInterestOptions(db(), ids[0]);
    EXPECT_EQ(stored.ktozmienil, QStringLiteral("Ola"));
    EXPECT_EQ(stored.jakieodsetki, 1);
    EXPECT_FALSE(stored.od);
    EXPECT_EQ(*stored.jakiesaldo, Money::fromWhole(3000));
    EXPECT_FALSE(loadInterestOptions(db(), 99999).has_value());
}
}
