#include "core/data/migrations/migrations.h"

// Every recalculation rewrites each student's balance, interest and their
// date. On the server an update that finds room on the row's own page keeps
// the row's index entries (a student has a dozen indexes, none over those
// columns: an index over them would undo this); on a full page it writes
// them all again, and that was most of a recalculation's time. Half of each page is left free for the new version,
// and the table is rewritten once so that the rows already there get it too.
Migration migrationStudentRowFreeSpace()
{
    return {20, "wolne miejsce na stronach studentów", {}, {
        "alter table studenci set (fillfactor = 50)",
        "cluster studenci using studenci_pkey",
    }};
}
