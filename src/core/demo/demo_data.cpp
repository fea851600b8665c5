/*
 * Fills an empty database with a seeded demo sample: it refuses a database that already holds
 * students or plans, checks the bounds, runs every filler in one transaction and writes the demo
 * settings after the commit.
 */
#include "core/demo/demo_data.h"

#include "core/data/database.h"
#include "core/data/transaction.h"

DemoSummary fillDemoData(Database& db, const DemoOptions& options, const DemoProgress& progress)
{
    if (db.scalar(QStringLiteral("select count(*) from studenci")).toLongLong() > 0
        || db.scalar(QStringLiteral("select count(*) from plany")).toLongLong() > 0)
        throw DbError(QStringLiteral("Baza danych zawiera już dane; przykładowe dane wpisuje się tylko do pustej bazy."));
    if (options.students < 0 || options.students > DemoOptions::maxStudents || options.years < 1
        || options.years > DemoOptions::maxYears)
        throw DbError(DemoOptions::boundsMessage());
    // This one generator, seeded from options.seed, passes through every filler in this fixed
    // order, so a seed repeats its sample only while the order stays.
    std::mt19937 random(options.seed);
    DemoSummary summary;
    // One transaction: a run killed half-way leaves an empty database that a
    // second run can fill, never a half sample.
    Transaction tx(db);
    const DemoStructure structure = fillDemoStructure(db, random);
    fillDemoRates(db);
    fillDemoSchemes(db);
    fillDemoUsers(db, summary);
    fillDemoLedger(db, options, structure, random, summary, progress);
    fillDemoPayers(db, random);
    fillDemoLibrary(db, random);
    fillDemoScholarships(db, random);
    fillDemoPayouts(db, random);
    fillDemoApplications(db, random);
    fillDemoDecisions(db, random);
    tx.commit();
    // Writes settings rather than database rows, so it runs only once the sample is committed.
    fillDemoAccounts();
    return summary;
}

QString DemoOptions::boundsMessage()
{
    return QStringLiteral("Liczba studentów musi mieścić się w zakresie 0–%1, a liczba lat w zakresie 1–%2.")
        .arg(maxStudents)
        .arg(maxYears);
}
