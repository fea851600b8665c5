#include "core/data/migrations/migrations.h"

// The printed titles of tuition instalments per specialisation and field of
// study; the invoice looks them up by both names for every line it prints.
Migration migrationInvoiceTitles()
{
    return {12, "tytuły faktur", {
        "create table RatyZmiany (idrz $ID, ZaCo $TEXT, TytulFaktury $TEXT, NazwaSpec $TEXT, NazwaKier $TEXT)",
        "create index ratyzmiany_nazwy on RatyZmiany (NazwaSpec, NazwaKier)",
    }};
}
