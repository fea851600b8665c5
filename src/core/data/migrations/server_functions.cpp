#include "core/data/migrations/migrations.h"

// The system's SQL texts call T-SQL functions. The embedded database gets
// them from the program on every connection; PostgreSQL keeps them in the
// schema. getdate() answers the moment the program's clock was fixed to
// (the tool's --today, the tests), else the wall-clock time of the session's
// zone, which the connection sets to the workstation's.
Migration migrationServerFunctions()
{
    return {8, "funkcje serwera", {}, {
        "create or replace function year(timestamp) returns integer language sql immutable parallel safe "
        "as 'select extract(year from $1)::integer'",
        "create or replace function month(timestamp) returns integer language sql immutable parallel safe "
        "as 'select extract(month from $1)::integer'",
        "create or replace function day(timestamp) returns integer language sql immutable parallel safe "
        "as 'select extract(day from $1)::integer'",
        "create or replace function getdate() returns timestamp(0) language sql stable parallel safe "
        "as $$select coalesce(nullif(current_setting('solvarenta.teraz', true), '')::timestamp(0), localtimestamp(0))$$",
        // T-SQL's len() leaves trailing blanks out.
        "create or replace function len(text) returns integer language sql immutable parallel safe "
        "as $$select length(rtrim($1, ' '))$$",
        "create or replace function isnull(anycompatible, anycompatible) returns anycompatible language sql immutable "
        "parallel safe as 'select coalesce($1, $2)'",
        "create domain datetime as timestamp(0)",
    }};
}
