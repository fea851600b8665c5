#include "core/data/migrations/migrations.h"

// Statement lines that are not students' money (refunds, bank fees, other
// income) are kept apart from the ledger, with the statement's date.
Migration migrationOtherTransactions()
{
    return {14, "inne operacje wyciągu",
            {"create table WyplatyZKonta (id $ID, datawyciagu $DATE, kwota $MONEY, tytul1 $TEXT, tytul2 $TEXT, tytul3 $TEXT, "
             "przypisane $INT, ma $INT)",
             "create index wyplatyzkonta_data on WyplatyZKonta (datawyciagu)"}};
}
