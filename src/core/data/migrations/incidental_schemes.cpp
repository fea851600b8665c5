#include "core/data/migrations/migrations.h"

// Named one-off lists of instalments applied to a single student on demand.
Migration migrationIncidentalSchemes()
{
    return {10, "schematy czesnego incydentalnego", {
        "create table RatyInneOpis (idi $ID, opis $TEXT)",
        R"(create table RatyInne (idraty $ID, idi $INT, lcid $INT, czesne $MONEY, data $DATE, tytul $TEXT,
            TytulFaktury $TEXT))",
        "create index ratyinne_idi on RatyInne (idi, data)",
        // Standard schemes are read by their three names, kind and code.
        "create index raty_nazwy on raty (NazwaSpec, NazwaKier, NazwaTryb, kod)",
        "create index studenci_specjalnosc on studenci (Specjalnosc, status)",
    }};
}
