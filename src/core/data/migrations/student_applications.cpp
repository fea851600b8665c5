#include "core/data/migrations/migrations.h"

// The applications a student has filed (shown on the card's tab "Inne"),
// read per student; the mass change lists the students of one status by
// surname from an index that holds what the list shows.
Migration migrationStudentApplications()
{
    return {6, "wnioski studentów, lista masowych zmian", {
        R"(create table wnioski (id $ID, idstudenta $INT, DataZlozenia $DATE, Decyzja $TEXT, Rozpatrzony $BOOL,
            UwagiDecyzja $TEXT, Wniosek $TEXT))",
        "create index wnioski_student on wnioski (idstudenta)",
        "create index studenci_status_nazwisko on studenci (status, Nazwisko, Imie, NumerAlbumu, Kierunek, Specjalnosc)",
    }};
}
