#include "core/data/migrations/migrations.h"

// What the reports page reads besides the ledger: the library's documents
// (monthly income) and whether a student's contract came back signed.
Migration migrationReportSources()
{
    return {23, "dokumenty biblioteki i podpisane umowy",
            {"create table dokumentybiblioteka (id $ID, data $DATE, kwota $MONEY)",
             "create index dokumentybiblioteka_data on dokumentybiblioteka (data)",
             "alter table studenci add column UmowaPodpisana $BOOL"}};
}
