#include "core/data/migrations/migrations.h"

// Every statement line a posting wrote, by what identifies the transfer: its
// account, booking date and bank reference (or, for a file without
// references, the line's own text and its place among equal lines). A
// posting run again after an interruption finds here what it already did;
// the unique key keeps two workstations from posting one transfer twice.
Migration migrationPostedStatementLines()
{
    return {15, "wprowadzone wiersze wyciągów",
            {"create table WyciagiWprowadzone (id $ID, rachunek $TEXT NOT NULL, data $DATE NOT NULL, referencja $TEXT NOT NULL, "
             "bankowa $BOOL, datawyciagu $DATE, idstudenta $INT, kwota $MONEY, idw $INT, idwnoty $INT, idpoczekalni $INT, "
             "wprowadzono $DATE, kto $TEXT)",
             "create unique index wyciagiwprowadzone_klucz on WyciagiWprowadzone (rachunek, data, referencja)",
             "create index wyciagiwprowadzone_student on WyciagiWprowadzone (idstudenta, data)",
             "create index wyciagiwprowadzone_idw on WyciagiWprowadzone (idw)",
             "create index wyciagiwprowadzone_idwnoty on WyciagiWprowadzone (idwnoty)"}};
}
