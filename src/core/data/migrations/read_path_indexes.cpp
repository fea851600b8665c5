#include "core/data/migrations/migrations.h"

// The newest payment of a year is one step down an index on its date rather
// than a pass over every payment; the account clean-up at every start finds
// the students of kind 0 (rare, new records only) without reading the rest.
Migration migrationReadPathIndexes()
{
    return {18, "indeksy odczytu dat wpłat i porządkowania kont", {
        "create index wplaty_data on wplaty (Data)",
        "create index studenci_rodzaj_zero on studenci (rodzajKonta) where rodzajKonta=0",
    }};
}
