#include "core/data/migrations/migrations.h"

// Document numbers are checked on every keystroke and chosen inside the
// payment's transaction: a series is read by a range of dates, the waiting
// room by its numbers and dates, the corrections by their own date, and the
// months by year and month.
Migration migrationDocumentNumberingIndexes()
{
    return {9, "indeksy numeracji dokumentów i miesięcy", {
        "create index faktury_status_data on faktury (status, data, Numer)",
        "create index faktury_wplata_numer on faktury (IDWplaty, status, Numer)",
        "drop index faktury_wplata",
        "create index poczekalnia_numer on poczekalnia (numer)",
        "create index poczekalnia_data on poczekalnia (data, numer)",
        "create index miesiace_rok on miesiace (rok, miesiac)",
        "create index miesiacestudenci_miesiac on MiesiaceStudenci (ids, rok, miesiac)",
    }};
}
