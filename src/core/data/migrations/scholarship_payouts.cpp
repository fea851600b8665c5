#include "core/data/migrations/migrations.h"

// The users' batches of scholarship transfers, the scholarship cash book and
// its monthly balances. Every row has a key, so that a change or a deletion
// reaches exactly one row; a month has one balance row at most.
Migration migrationScholarshipPayouts()
{
    return {25, "wypłaty stypendiów i raport kasowy",
            {"create table BGK2 (id $ID, kto $TEXT, data $TEXT, kwota $MONEY, Odbiorca $TEXT, RachunekO $TEXT, RachunekN $TEXT, Tytul $TEXT)",
             "create index bgk2_kto on BGK2 (kto, id)",
             "create table RKStypendiow (id $ID, data $DATE, opis $TEXT, kwota $MONEY)",
             "create index rkstypendiow_data on RKStypendiow (data)",
             "create table SaldoKasyStypendiow (id $ID, miesiac $INT NOT NULL, rok $INT NOT NULL, saldo $MONEY, otwarty $BOOL)",
             "create unique index saldokasystypendiow_miesiac on SaldoKasyStypendiow (rok, miesiac)"}};
}
