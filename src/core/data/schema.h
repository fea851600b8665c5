#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class Database;

// One step of the embedded database's schema. Steps are applied in order and
// never edited once released; a change is a new step.
struct Migration {
    int version;
    const char* name;
    QStringList statements;
};

// The ordered list of every step the program knows.
const std::vector<Migration>& allMigrations();
int latestSchemaVersion();

// Schema DDL is written with these markers, so that the column types read
// like the shared system's: $TEXT (Polish-collated text), $MONEY (ten-thousandths),
// $DATE (date-time text), $BOOL, $INT, $FLOAT, $ID (identity key).
QString expandSchemaTypes(QString ddl);

// Creates or upgrades the embedded database; returns the version reached.
// Throws DbError, leaving the file untouched, when its schema is newer than
// the program. On SQL Server the schema belongs to the shared system and
// nothing is created.
int migrateSchema(Database& db);
int schemaVersion(Database& db);
// Throws the refusal when `version` is newer than the program.
void refuseNewerSchema(int version);
