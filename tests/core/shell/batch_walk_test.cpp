#include "core/data/data_module.h"
#include "core/shell/batch_walk.h"
#include "core/util/program_folder.h"
#include "support/test_database.h"

#include <QFile>

class BatchWalkTest : public DatabaseTest {};

// Groups of two: a group step sees the active students of each group in list
// order, a failure it reports and one thrown by a per-student step are each
// logged alone, and neither student gets the later steps.
TEST_F(BatchWalkTest, WalksActiveStudentsInGroupsAndGoesOnAfterAFailure)
{
    for (int status : {0, 1, 0, 0, 2, 0, 0})
        db().exec(QStringLiteral("insert into studenci (Nazwisko, status) values ('X', :s)"), {{QStringLiteral("s"), status}});
    TdaneDB data(openAnother());
    data.setWho(QStringLiteral("Przeliczanie automatyczne"));
    std::vector<std::vector<qint64>> groups;
    QList<qint64> each;
    QList<qint64> last;
    std::vector<BatchStep> steps = {
        {{}, [&](TdaneDB&, const std::vector<qint64>& ids) {
             groups.push_back(ids);
             std::vector<StudentFailure> failures;
             if (std::find(ids.begin(), ids.end(), 4) != ids.end())
                 failures.push_back({4, QStringLiteral("zablokowany zapis"), QStringLiteral("DbError")});
             return failures;
         }},
        {[&](TdaneDB&, qint64 id) {
             each << id;
             if (id == 6)
                 throw DbError(QStringLiteral("zepsuty student"));
         }, {}},
        {[&](TdaneDB&, qint64 id) { last << id; }, {}},
    };
    QStringList captions;
    int pumps = 0;
    const BatchWalk::Outcome outcome = BatchWalk(data, steps, 2).run(
        [&](int row, int rows) { captions << QStringLiteral("%1/%2").arg(row).arg(rows); }, [&] { ++pumps; });
    EXPECT_EQ(groups, (std::vector<std::vector<qint64>>{{1, 3}, {4, 6}, {7}}));
    EXPECT_EQ(each, (QList<qint64>{1, 3, 6, 7}));
    EXPECT_EQ(last, (QList<qint64>{1, 3, 7}));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("1/7"), QStringLiteral("4/7"), QStringLiteral("7/7")}));
    EXPECT_EQ(outcome.processed, 5);
    EXPECT_EQ(outcome.failed, 2);
    EXPECT_EQ(pumps, 3 + 7); // after each group, and after each of the 7 single-student steps
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from errorLog")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from errorLog where eMessage like '%ID=4: zablokowany zapis%'")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from errorLog where eMessage like '%ID=6: zepsuty student%'")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select eWho from errorLog")).toString(), QStringLiteral("Przeliczanie automatyczne"));
}
