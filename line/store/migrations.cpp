/*
 * Brings a database's schema up to date by running the listed migrations it lacks. Migrate creates
 * the bookkeeping table, begins a transaction, takes a lock on PostgreSQL and only then reads the
 * highest applied version, so that a process which had to wait sees what the other one did. A
 * failure inside the transaction rolls back all of its migrations.
 */
#include "store/migrations.h"

#include "migration_list.h"

namespace line {

int LatestSchemaVersion() {
    int latest = 0;
    for (const MigrationText& m : kMigrationTexts)
        if (m.version > latest) latest = m.version;
    return latest;
}

bool Migrate(Connection& c, std::string& why) {
    if (!c.Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                "name TEXT NOT NULL)")) {
        why = c.error();
        return false;
    }
    if (!c.Begin()) {
        why = c.error();
        return false;
    }
    auto fail = [&](const std::string& what) {
        // The error is copied before the ROLLBACK, whose own failure would replace it.
        why = what + ": " + c.error();
        c.Exec("ROLLBACK");
        return false;
    };
    // PostgreSQL: one migrating process at a time (SQLite's BEGIN IMMEDIATE
    // has taken the file's write lock already).
    if (c.backend() == Backend::Postgres && !c.Query("SELECT pg_advisory_xact_lock(7301630)", {}))
        return fail("locking the schema");
    int current = 0;
    if (!c.Query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {},
                 [&](const Row& r) { current = static_cast<int>(r.Integer(0)); }))
        return fail("reading the schema version");
    if (current > LatestSchemaVersion()) {
        c.Exec("ROLLBACK");
        why = "the store has schema version " + std::to_string(current) +
              ", newer than this build's " + std::to_string(LatestSchemaVersion());
        return false;
    }
    for (const MigrationText& m : kMigrationTexts) {
        // `current` stays as read before the loop: at 3, a list of 1 to 5 runs 4 and 5. A new
        // migration needs a number above those applied, or it is skipped here.
        if (m.version <= current) continue;
        if (!c.Exec(m.sql)) return fail(std::string("migration ") + m.name);
        if (!c.Query("INSERT INTO schema_migrations (version, name) VALUES (?, ?)",
                     {int64_t{m.version}, std::string(m.name)}))
            return fail(std::string("migration ") + m.name);
    }
    if (!c.Exec("COMMIT")) return fail("committing the schema");
    return true;
}

}  // namespace line
