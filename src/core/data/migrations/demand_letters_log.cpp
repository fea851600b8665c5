#include "core/data/migrations/migrations.h"

// The log of letters made from templates, and the student columns the
// letters and the debtor list read: sex (forms of address), the start of
// studies (academic year) and the day until which a student stays off the
// debtor list (`data`, beside the existing `niedrukuj`). The balance gets
// no index: the debtor list keeps most active students anyway, and an index
// over it would make every recalculation rewrite each student's index entries.
Migration migrationDemandLettersLog()
{
    return {22, "rejestr wezwań z szablonów", {
        "create table WezwaniaStudenci (id $ID, idS $INT, rodzajWezwania $INT, kwota $MONEY, data $DATE)",
        "create index wezwaniastudenci_student on WezwaniaStudenci (idS)",
        "alter table studenci add column Plec $TEXT",
        "alter table studenci add column DataRozpoczecia $DATE",
        "alter table studenci add column data $DATE",
    }};
}
