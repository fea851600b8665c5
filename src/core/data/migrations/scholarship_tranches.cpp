#include "core/data/migrations/migrations.h"

// Money received for each tranche, the aid types a tranche is reported
// under (the shared system's dictionary, filled there), and the indexes the
// tranche lists read through: without them every tranche sum, settlement
// and deletion check reads the whole ledger.
Migration migrationScholarshipTranches()
{
    return {24, "transze stypendialne",
            {"create table HistoriaTransz (idht $ID, idtranszy $INT NOT NULL, kwota $MONEY, data $DATE)",
             "create index historiatransz_transza on HistoriaTransz (idtranszy, data)",
             R"(create table "Polon-TypyPomocy" (id $ID, Kod $TEXT, Opis $TEXT, deleted $BOOL DEFAULT 0))",
             // Partial: the ledger's own reads ask for "no tranche" and keep
             // their covering indexes; tranche reads add "idtranszy>0".
             "create index obciazenia_transza on obciazenia (idtranszy, DataWymagalnosci) where idtranszy>0",
             "create index wplaty_transza on wplaty (idtranszy) where idtranszy>0",
             "create index stypendia_transza on stypendia (idTranszyStyp)",
             "create index transze_nazwa on transze (nazwa)"}};
}
