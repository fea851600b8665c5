/*
 * Shared pieces for the command-line tool. They include the output and error streams, the
 * usage-error exit code and a per-student balance recalculation. They also hold a table of command
 * usages filled by registration, and the opening of the database a command works on. Commands call
 * openDatabase for a database whose schema has been migrated.
 */
#include "cli/cli_context.h"

#include "core/data/data_link.h"
#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/recalculation_service.h"
#include "core/util/program_folder.h"

#include <map>

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usageError(const char* usage, const QString& message)
{
    if (!message.isEmpty())
        err() << message << "\n";
    err() << usage;
    // Exit code 2 marks a usage error.
    return 2;
}

namespace {
std::map<QString, const char*>& usages()
{
    // A function-local table is made on first use, so registrations run from other files' static
    // initialisers find it ready whatever their order.
    static std::map<QString, const char*> table;
    return table;
}
}

void recalculateStudent(Database& db, const QString& who, qint64 studentId)
{
    if (!BalanceRecalculation(db, who, holidayCalendar()).recalculate(studentId))
        err() << "Nie przeliczono salda studenta " << studentId << " (przyczyna w errorLog).\n";
}

bool registerCommandUsage(const char* command, const char* usage)
{
    // A second registration of the same command replaces the earlier usage. The true result lets
    // the call initialise a static variable at start.
    usages()[QString::fromLatin1(command)] = usage;
    return true;
}

const char* registeredCommandUsage(const QString& command)
{
    const auto it = usages().find(command);
    return it == usages().end() ? nullptr : it->second;
}

std::unique_ptr<Database> CliContext::openDatabase(bool create) const
{
    std::unique_ptr<Database> db;
    // --db wins. Otherwise --udl is read when it is given, or else the configured db.udl; a
    // missing connection throws with the reader's message.
    if (!dbFile.isEmpty()) {
        db = Database::openSqlite(dbFile, create);
    } else {
        QString error;
        const auto settings = udlFile.isEmpty() ? configuredConnection(programFolder(), QStringLiteral("db.udl"), &error)
                                                : readDataLinkPath(programFolder(), udlFile, &error);
        if (!settings)
            throw DbError(error);
        db = Database::open(*settings, create);
    }
    // Every open brings the schema up to date, including a database that was just created.
    migrateSchema(*db);
    return db;
}
