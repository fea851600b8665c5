#include "core/data/migrations/migrations.h"

// The applications a student has filed (shown on the card's tab "Inne"),
// read per student.
Migration migrationStudentApplications()
{
    return {6, "wnioski studentów", {
        R"(create table wnioski (id $ID, idstudenta $INT, DataZlozenia $DATE, Decyzja $TEXT, Rozpatrzony $BOOL,
            UwagiDecyzja $TEXT, Wniosek $TEXT))",
        "create index wnioski_student on wnioski (idstudenta)",
    }};
}
