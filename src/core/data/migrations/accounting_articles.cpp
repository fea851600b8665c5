#include "core/data/migrations/migrations.h"

// The articles of the accounting system that the accounting export names in
// its lines, one per invoice line title. The title is compared exactly, case
// included, so the column is plain text on every engine and unique: two
// workstations exporting the same new title at once leave one article.
// The two date indexes serve the period reads of the document lists and of
// the export.
Migration migrationAccountingArticles()
{
    return {21, "artykuły eksportu księgowego",
            {"create table artsp (ida $ID, opis TEXT NOT NULL, indeks $TEXT)",
             "create unique index artsp_opis on artsp (opis)",
             "create index faktury_data on faktury (data)",
             "create index wplaty_datawystawienia on wplaty (DataWystawieniaFaktury)"}};
}
