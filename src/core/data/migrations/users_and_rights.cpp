#include "core/data/migrations/migrations.h"

// The accounts and named rights shared with the university's other programs.
// `pass` and `pass2` hold the Base64 MD5 form the other programs read too.
Migration migrationUsersAndRights()
{
    return {4, "użytkownicy i uprawnienia", {
        R"(create table users (
            idusera $ID, username $TEXT, fullname $TEXT, pass $TEXT, pass2 $TEXT, ile $INT DEFAULT 0,
            blokada $BOOL DEFAULT 0, wygasa $DATE, lastlogin $DATE, canreset $BOOL, phone $TEXT, email $TEXT))",
        "create index users_username on users (username)",
        "create table programs (idprog $ID, progname $TEXT)",
        "create table PermissionNames (idpername $ID, pername $TEXT)",
        "create table Permission (idper $ID, iduser $INT, idprog $INT, idpername $INT)",
        "create index permission_user on Permission (iduser, idprog)",
    }};
}
