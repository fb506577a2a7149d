// The store's schema as a list of versioned migrations (line/schema/*.sql).
// A database records the versions applied in schema_migrations; opening it
// applies those it lacks, all in one transaction, so that two stations
// opening a new store at once do not both build it.
#pragma once

#include <string>

#include "store/connection.h"

namespace line {

// The newest schema version this build knows.
int LatestSchemaVersion();

// Brings the database up to LatestSchemaVersion(): true, or false with the
// reason in `why` (also when the database is newer than this build).
bool Migrate(Connection& c, std::string& why);

}  // namespace line
