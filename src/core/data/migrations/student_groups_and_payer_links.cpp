#include "core/data/migrations/migrations.h"

// The search lists show the student's language and discussion groups and the
// premium list reads `premium`; the payers register checks who still points to
// a party before deleting it, which must not scan the payments.
Migration migrationStudentGroupsAndPayerLinks()
{
    return {3, "grupy studentów, powiązania płatników", {
        "alter table studenci add column GrupaJezykowa $TEXT",
        "alter table studenci add column GrupaKonwersatoryjna $TEXT",
        "alter table studenci add column premium $BOOL",
        "create index studenci_platnik on studenci (idplatnika)",
        "create index wplaty_platnik on wplaty (idplatnika)",
        "create index wplaty_odbiorca on wplaty (idodbiorcy)",
        "create index platnicy_nazwa on platnicy (nazwa)",
    }};
}
