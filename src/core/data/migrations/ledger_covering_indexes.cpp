#include "core/data/migrations/migrations.h"

// The balance recalculation reads every student's charges and payments. With
// the columns it reads in the index, each student's rows are one range of the
// index and the table is never touched; the indexes still lead with the
// student, so every lookup by student the old ones served they serve too.
Migration migrationLedgerCoveringIndexes()
{
    return {5, "indeksy kont studentów z kolumnami salda", {
        "create index obciazenia_konto on obciazenia (IDStudenta, DataWymagalnosci, Kwota, ZaCo, idtranszy)",
        "drop index obciazenia_student",
        "create index wplaty_konto on wplaty (IDStudenta, DataZaplaty, Kwota, ZaCo, idtranszy)",
        "drop index wplaty_student",
    }};
}
