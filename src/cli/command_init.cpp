#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/data/schema.h"

int commandInit(CliContext& context)
{
    auto db = context.openDatabase();
    const int version = schemaVersion(*db);
    if (context.json)
        out() << "{\"schema\": " << version << ", \"database\": \"" << db->settings().dataSource << "\"}\n";
    else
        out() << "Baza " << db->settings().dataSource << ": schemat w wersji " << version << ".\n";
    return 0;
}
