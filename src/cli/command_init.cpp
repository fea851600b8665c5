#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/data/schema.h"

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
    return 0;
}
