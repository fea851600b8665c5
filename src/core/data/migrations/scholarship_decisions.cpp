#include "core/data/migrations/migrations.h"

// Scholarship decisions and summonses, one row each, as the shared system
// keeps them; `opublikowano` is ours: whether the portal confirmed the upload,
// so a decision whose upload failed stays listed for publishing again. The
// documents address the student by the gender the letters' step added.
Migration migrationScholarshipDecisions()
{
    return {26, "decyzje stypendialne",
            {R"(create table decyzja (idd $ID, ids $INT, DataUtw $DATE, DataOdb $DATE, KtoUtw $TEXT, Plik $TEXT, tresc $TEXT,
                deleted $BOOL DEFAULT 0, DataDec $DATE, czyprzyznano $BOOL, rok $INT, miesiac $INT, numer $INT, rodzaj $INT,
                nrDecyzji $INT, odmowic $BOOL, przyznac $BOOL, opisS $TEXT, opisP $TEXT, DataOdwolania $DATE,
                DataZmianyDec $DATE, DataPrzeslanki $DATE, PowodOdmowy $TEXT, isNumbering $BOOL DEFAULT 0,
                opublikowano $BOOL DEFAULT 0))",
             "create index decyzja_ids on decyzja (ids)",
             "create index decyzja_numeracja on decyzja (isNumbering, DataUtw, numer)"}};
}
