#include "core/data/data_module.h"
#include "core/demo/demo_data.h"
#include "core/dictionaries/objects.h"
#include "core/register/register_subsystem.h"
#include "support/test_database.h"

namespace {

using DemoDictionariesTest = DatabaseTest;

// The demo dictionaries carry what the real ones do: branch letters in either
// case, plans with and without the edition mark, hidden plans and
// specialisations no longer offered; every offered plan name leads back to it.
TEST_F(DemoDictionariesTest, DemoPlansRoundTripThroughTheirShownNames)
{
    std::mt19937 random(7);
    fillDemoStructure(db(), random);
    EXPECT_GT(db().scalar(QStringLiteral("select count(*) from miasta where litera=lower(litera)")).toInt(), 0);
    EXPECT_GT(db().scalar(QStringLiteral("select count(*) from plany where ukryj=1")).toInt(), 0);
    EXPECT_GT(db().scalar(QStringLiteral("select count(*) from plany where NazwaPlanu like '%|%'")).toInt(), 0);
    EXPECT_GT(db().scalar(QStringLiteral("select count(*) from specjalnosci where NiePokazuj=1")).toInt(), 0);

    registerRegister();
    TdaneDB data(openAnother());
    TPlan& plany = *TObiekty::of(data)->Plany;
    QStringList shown;
    plany.GetListaPlanow(shown);
    const int offered = db().scalar(QStringLiteral("select count(*) from plany where coalesce(ukryj,0)=0")).toInt();
    ASSERT_EQ(shown.size(), offered);
    QStringList branches;
    plany.GetMiasta(branches);
    for (const QString& name : shown) {
        EXPECT_TRUE(std::any_of(branches.cbegin(), branches.cend(), [&](const QString& b) { return name.contains(b + QLatin1Char('-')); }))
            << name.toStdString();
        const qint64 id = plany.GetID(name);
        ASSERT_GT(id, 0) << name.toStdString();
        EXPECT_EQ(plany.GetNazwa(id), name);
    }
}

} // namespace
