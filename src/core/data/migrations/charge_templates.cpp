#include "core/data/migrations/migrations.h"

// Templates of the new-charge dialog, found by title; and an index on the
// charge title, so that the dialog's list of titles already used seeks from
// title to title instead of reading every charge.
Migration migrationChargeTemplates()
{
    return {7, "wzorce obciążeń", {
        "create table ObciazeniaWzorcowe (id $ID, tytul $TEXT, kwota $MONEY, lcid $TEXT)",
        "create index obciazeniawzorcowe_tytul on ObciazeniaWzorcowe (tytul)",
        "create index obciazenia_zaco on obciazenia (ZaCo)",
    }};
}
