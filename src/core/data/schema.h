#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class Database;
class Dialect;

// One step of the schema the program owns (SQLite, PostgreSQL). Steps are
// applied in order and never edited once released; a change is a new step.
struct Migration {
    int version;
    const char* name;
    QStringList statements;
    // What PostgreSQL alone needs after the common statements (server-side
    // functions the embedded database gets from the program instead).
    QStringList postgreSqlStatements = {};
};

// The ordered list of every step the program knows.
const std::vector<Migration>& allMigrations();
int latestSchemaVersion();

// Schema DDL is written with these markers, so that the column types read
// like the shared system's: $TEXT (Polish-collated case-insensitive text),
// $MONEY (four decimals), $DATE (date-time), $BOOL, $INT, $FLOAT, $ID
// (identity key). Each database gets its own types.
QString expandSchemaTypes(QString ddl, const Dialect& dialect);

// Creates or upgrades the program's database; returns the version reached.
// Each step is one transaction. Throws DbError, leaving the database
// untouched, when its schema is newer than the program. On SQL Server the
// schema belongs to the shared system and nothing is created.
int migrateSchema(Database& db);
int schemaVersion(Database& db);
// Throws the refusal when `version` is newer than the program.
void refuseNewerSchema(int version);
