#pragma once

#include "core/data/data_link.h"

#include <optional>

// The PostgreSQL server the core tests run on as well as SQLite. The
// environment variable SOLVARENTA_TEST_SERVER names a data-link file whose
// Initial Catalog is a database the tests' login may connect to and create
// databases from (tests/server/postgres_cluster.sh writes one for a
// throwaway cluster). Unset, the tests use SQLite files.
namespace TestServer {

std::optional<ConnectionSettings> configured();

// A new, empty database at the latest schema: a copy of a template migrated
// once per server and schema, so each test pays for a copy, not a migration.
ConnectionSettings freshDatabase();
void dropDatabase(const ConnectionSettings& database);

// The data-link text naming `database` (AccessDB/db.udl of a test's program folder).
QByteArray dataLinkText(const ConnectionSettings& database);

}
