/*
 * Opens the database with openDatabase(true) and reports the resulting schema version and data
 * source, as JSON or as text. When there is no user account yet, it also prints on the error
 * stream how to create the first one; the exit code stays 0 either way.
 */
#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/security/user_accounts.h"

#include <QJsonDocument>
#include <QJsonObject>

int commandInit(CliContext& context)
{
    auto db = context.openDatabase(true);
    const int version = schemaVersion(*db);
    if (context.json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("schema"), version},
                                           {QStringLiteral("database"), db->settings().dataSource}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    else
        out() << "Baza " << db->settings().dataSource << ": schemat w wersji " << version << ".\n";
    // The next step of a new office: nobody can log in yet.
    if (!UserAccounts(*db).anyAccount())
        err() << "W bazie nie ma jeszcze kont użytkowników. Pierwsze konto: solvarenta-cli user add LOGIN --name \"Imię Nazwisko\" --all-rights\n";
    return 0;
}
