/*
 * Keeps the ordered migration list and brings an SQLite database up to the newest step.
 * migrateSchema reads the version from the SchemaVersion table (0 when that table is absent) and
 * refuses a newer schema. It then applies each missing step inside its own Transaction, expanding
 * the type markers in every statement, and records the step with getdate(), which SQLite has only
 * once registerSqliteFunctions has run on the connection. Other dialects return 0 without touching
 * anything.
 */
#include "core/data/schema.h"

#include "core/data/database.h"
#include "core/data/migrations/migrations.h"
#include "core/data/transaction.h"

const std::vector<Migration>& allMigrations()
{
    // Built once on first call. Versions must rise along the list, since latestSchemaVersion takes
    // the last entry and migrateSchema walks the list in order.
    static const std::vector<Migration> list = {
        migrationBaseSchema(),
        migrationStartupRepairIndexes(),
        migrationStudentGroupsAndPayerLinks(),
        migrationUsersAndRights(),
        migrationLedgerCoveringIndexes(),
        migrationStudentApplications(),
        migrationChargeTemplates(),
    };
    return list;
}

int latestSchemaVersion()
{
    return allMigrations().back().version;
}

QString expandSchemaTypes(QString ddl)
{
    // Each marker becomes one SQLite type. $TEXT gets the PL collation, so registerSqliteFunctions
    // must have run on the connection before these statements.
    ddl.replace(QStringLiteral("$TEXT"), QStringLiteral("TEXT COLLATE PL"));
    ddl.replace(QStringLiteral("$MONEY"), QStringLiteral("INTEGER"));
    ddl.replace(QStringLiteral("$DATE"), QStringLiteral("TEXT"));
    ddl.replace(QStringLiteral("$BOOL"), QStringLiteral("INTEGER"));
    ddl.replace(QStringLiteral("$INT"), QStringLiteral("INTEGER"));
    ddl.replace(QStringLiteral("$FLOAT"), QStringLiteral("REAL"));
    ddl.replace(QStringLiteral("$ID"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
    return ddl;
}

void refuseNewerSchema(int version)
{
    const int latest = latestSchemaVersion();
    if (version > latest)
        throw DbError(QStringLiteral("Baza danych pochodzi z nowszej wersji programu (schemat %1, program zna %2). "
                                     "Zaktualizuj program; baza nie została zmieniona.")
                          .arg(version)
                          .arg(latest));
}

int schemaVersion(Database& db)
{
    if (!db.tableExists(QStringLiteral("SchemaVersion")))
        return 0;
    return db.scalar(QStringLiteral("select max(version) from SchemaVersion")).toInt();
}

int migrateSchema(Database& db)
{
    if (!db.dialect().isSqlite())
        return 0;
    // Example: with current 3 and latest 7, steps 4 to 7 run, each committed on its own, so a
    // failure in step 6 leaves the database at version 5.
    const int current = schemaVersion(db);
    const int latest = latestSchemaVersion();
    refuseNewerSchema(current);
    if (current == latest)
        return current;
    for (const Migration& m : allMigrations()) {
        if (m.version <= current)
            continue;
        // Each step is whole or absent: a failure leaves the previous version.
        Transaction tx(db);
        // Re-read inside the transaction, after the write lock Transaction takes, so the check
        // sees what other connections have committed.
        if (schemaVersion(db) >= m.version)
            continue; // another workstation got there first
        for (const QString& statement : m.statements)
            db.exec(expandSchemaTypes(statement));
        // Step 1 creates the bookkeeping table itself, after its own statements, so that the
        // insert below can record it.
        if (m.version == 1)
            db.exec(QStringLiteral("create table if not exists SchemaVersion (version INTEGER NOT NULL, name TEXT, applied TEXT)"));
        db.exec(QStringLiteral("insert into SchemaVersion (version, name, applied) values (:v, :n, getdate())"),
                {{QStringLiteral("v"), m.version}, {QStringLiteral("n"), QString::fromUtf8(m.name)}});
        tx.commit();
    }
    return latest;
}
