#include "core/data/data_module.h"
#include "core/shell/batch_walk.h"
#include "core/util/program_folder.h"
#include "support/test_database.h"

#include <QFile>

class BatchWalkTest : public DatabaseTest {};

TEST_F(BatchWalkTest, WalksActiveStudentsAndGoesOnAfterAFailure)
{
    for (int status : {0, 1, 0, 0, 2, 0})
        db().exec(QStringLiteral("insert into studenci (Nazwisko, status) values ('X', :s)"), {{QStringLiteral("s"), status}});
    TdaneDB data(openAnother());
    data.setWho(QStringLiteral("Przeliczanie automatyczne"));
    QList<qint64> seen;
    QList<qint64> second;
    std::vector<StudentStep> steps = {
        [&](TdaneDB&, qint64 id) {
            seen << id;
            if (id == 3)
                throw DbError(QStringLiteral("zepsuty student"));
        },
        [&](TdaneDB&, qint64 id) { second << id; },
    };
    QStringList captions;
    int pumps = 0;
    const BatchWalk::Outcome outcome = BatchWalk(data, steps).run(
        [&](int row, int rows) { captions << QStringLiteral("%1/%2").arg(row).arg(rows); }, [&] { ++pumps; });
    EXPECT_EQ(seen, (QList<qint64>{1, 3, 4, 6}));
    EXPECT_EQ(second, (QList<qint64>{1, 4, 6}));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("1/6"), QStringLiteral("3/6"), QStringLiteral("4/6"), QStringLiteral("6/6")}));
    EXPECT_EQ(outcome.processed, 4);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(pumps, 4);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from errorLog where eMessage like '%ID=3: zepsuty student%'")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select eWho from errorLog")).toString(), QStringLiteral("Przeliczanie automatyczne"));
}
