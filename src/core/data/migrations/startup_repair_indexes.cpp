#include "core/data/migrations/migrations.h"

// Every start of every workstation repairs empty flags and codes in the
// ledger. Partial indexes over just the rows needing repair let those
// statements find nothing at once instead of scanning a million rows.
Migration migrationStartupRepairIndexes()
{
    return {2, "indeksy porządkowania przy starcie", {
        "create index obciazenia_naprawa_dodano on obciazenia (DataWymagalnosci) where dodano is null or dodano=0",
        "create index obciazenia_naprawa_lcid on obciazenia (lcid) where lcid is null or lcid=-1",
        "create index obciazenia_naprawa_kwota on obciazenia (Kwota) where kwota is null",
        "create index obciazenia_naprawa_zaplacone on obciazenia (Zaplacone) where zaplacone is null",
        "create index wplaty_naprawa_data on wplaty (Data) where Data is null",
        "create index wplaty_naprawa_lcid on wplaty (lcid) where lcid is null",
        "create index wplaty_naprawa_needinv on wplaty (NeedInv) where NeedInv is null",
        "create index wplaty_naprawa_invsend on wplaty (InvSend) where InvSend is null",
        "create index faktury_naprawa_ktowys on faktury (KtoWys) where ktowys is null",
        "create index raty_naprawa_kod on raty (kod) where kod is null",
    }};
}
