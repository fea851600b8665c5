#include "core/data/migrations/migrations.h"

// The portal's application files and bank accounts, and the grade register
// the scholarship averages read: grades per subject-teacher entry, the
// subject catalogue with its forms of classes and verifications, and the
// programme differences a student must make up. Grades are read per student
// and semester, and for all applicants of a period at once, so both go
// through an index led by the student.
Migration migrationApplicationsAndGrades()
{
    return {27, "wnioski z portalu, oceny i różnice programowe", {
        R"(create table doc (iddoc $ID, ids $INT, date $DATE, fileName $TEXT, opis $TEXT, uwagi $TEXT,
            iscert $BOOL, isstyp $INT, rodzaj $INT))",
        "create index doc_styp on doc (isstyp, date, rodzaj, ids)",
        "create index doc_student on doc (ids, isstyp, iddoc)",
        "create table StypendiaDane (id $ID, ids $INT, konto $TEXT)",
        "create index stypendiadane_student on StypendiaDane (ids)",
        "create table przedmioty (idprzedmiotu $ID, nazwa $TEXT)",
        "create table wykladowcyinfo (idwykladowcy $ID, imie $TEXT, nazwisko $TEXT)",
        "create table rodzaj (idrodzaju $ID, nazwa $TEXT)",
        "create table zaliczenia (idzaliczenia $ID, nazwa $TEXT)",
        R"(create table przedmiotywykladowcy (idwpisu $ID, idprzedmiotu $INT, idwykladowcy $INT, idspecjalnosci $INT,
            semestr $TEXT, rodzaj $INT, weryfikacja $INT, godziny $INT, ects $INT))",
        R"(create table oceny (idoceny $ID, idstudenta $INT, semestr $TEXT, idprzedmiotu $INT,
            Ocena1 $TEXT, Ocena2 $TEXT, Ocena3 $TEXT, Ocena4 $TEXT))",
        "create index oceny_student on oceny (idstudenta, semestr)",
        R"(create table RozniceProgramowe (id $ID, idstudenta $INT, semestr $TEXT, przedmiot $TEXT, ind $INT,
            Ocena1 $TEXT, Ocena2 $TEXT, Ocena3 $TEXT, Ocena4 $TEXT))",
        "create index rozniceprogramowe_student on RozniceProgramowe (idstudenta, semestr)",
        "alter table studenci add column NieLiczRozniceSrednia $BOOL",
        "alter table specjalnosci add column Skrocona $BOOL",
    }};
}
