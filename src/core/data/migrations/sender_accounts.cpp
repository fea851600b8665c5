#include "core/data/migrations/migrations.h"

// The accounts transfers were sent from, with the student each posted line
// went to: a family account that paid for a student before suggests him
// when the rules cannot find whom a new transfer is for. No unique key: two
// workstations recording the same pair leave a harmless repeat.
Migration migrationSenderAccounts()
{
    return {19, "rachunki nadawców przelewów",
            {"create table RachunkiNadawcow (id $ID, rachunek $TEXT NOT NULL, idstudenta $INT NOT NULL, dodano $DATE)",
             "create index rachunkinadawcow_rachunek on RachunkiNadawcow (rachunek, idstudenta)"}};
}
