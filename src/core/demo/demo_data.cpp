#include "core/demo/demo_data.h"

#include "core/data/database.h"
#include "core/data/transaction.h"

DemoSummary fillDemoData(Database& db, const DemoOptions& options, const DemoProgress& progress)
{
    if (db.scalar(QStringLiteral("select count(*) from studenci")).toLongLong() > 0
        || db.scalar(QStringLiteral("select count(*) from plany")).toLongLong() > 0)
        throw DbError(QStringLiteral("Baza danych zawiera już dane; przykładowe dane wpisuje się tylko do pustej bazy."));
    std::mt19937 random(options.seed);
    DemoSummary summary;
    DemoStructure structure;
    {
        Transaction tx(db);
        structure = fillDemoStructure(db, random);
        fillDemoRates(db);
        fillDemoUsers(db, summary);
        tx.commit();
    }
    fillDemoLedger(db, options, structure, random, summary, progress);
    fillDemoPayers(db, random);
    fillDemoAccounts();
    return summary;
}
