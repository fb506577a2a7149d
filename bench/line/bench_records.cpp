/*
 * Makes the input of the line's benchmarks: synthetic records as JSON, and databases for them on a
 * PostgreSQL server. A record depends on its arguments alone, and its index sets the run id, the
 * DUT ids, the station and a small spread of the values. A database is created over a short
 * connection to the server, and its URL is the server's with the database name exchanged.
 */
#include "bench_records.h"

#include <cstdio>

#include "store/store.h"

namespace line_bench {

nlohmann::json BenchRecord(int i, int sensitivities, int steps) {
    using nlohmann::json;
    json m = json::array(), st = json::array();
    for (int k = 0; k < sensitivities; ++k) {
        // Both ports of a segment come before the next segment: k = 0, 1, 2, 3 gives ports 1, 2,
        // 1, 2 and segments 0, 0, 1, 1, so names stay unique within a record.
        const int port = 1 + k % 2, segment = k / 2;
        m.push_back({{"name", "sensitivity.port" + std::to_string(port) + ".segment" +
                                  std::to_string(segment)},
                     {"kind", "sensitivity"},
                     {"port", port},
                     {"segment", segment},
                     {"rateMbps", 6.0 * (segment + 1)},
                     {"value", -90.0 + 0.001 * (i % 1000)},
                     {"unit", "dBm"},
                     {"limits", {{"high", -88.0}}},
                     {"outcome", "pass"}});
    }
    for (int s = 0; s < steps; ++s)
        st.push_back({{"entry", 1},
                      {"step", s + 1},
                      {"port", 1},
                      {"segment", 0},
                      {"targetDbm", -84.0 - s},
                      {"levelDbm", -84.2 - s},
                      {"sent", 100},
                      {"received", 95},
                      {"perPercent", 5.0}});
    char id[48];
    // The zero-padded index fills the last group, so different non-negative `i` give different run
    // ids.
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
    return {{"schemaVersion", 2},
            {"outcome", "pass"},
            {"run",
             {{"id", id},
              {"command", "sensitivity"},
              {"stationId", "station-" + std::to_string(1 + i % 20)},
              {"dut",
               {{{"port", 1}, {"id", "D" + std::to_string(i)}},
                {{"port", 2}, {"id", "E" + std::to_string(i)}}}},
              {"meta", {{"product", "P"}}},
              {"startTime", "2026-05-01T08:00:00.000Z"},
              {"stationTimeS", 1.0 + 0.001 * (i % 500)},
              {"station", {{"model", "et"}}}}},
            {"measurements", m},
            {"steps", st}};
}

std::string NewDatabase(const std::string& pg, const std::string& name, std::string& why) {
    auto server = line::Store::Open(pg, why);
    if (!server) return "";
    // The name goes in unquoted and PostgreSQL folds it to lower case, while the URL keeps its
    // spelling: pass a plain lower-case identifier.
    if (!server->connection().Exec("CREATE DATABASE " + name)) {
        why = server->connection().error();
        return "";
    }
    // The server's URL names the database "postgres".
    std::string db = pg;
    const size_t at = db.find("/postgres?");
    if (at == std::string::npos) {
        why = "no database in " + pg;
        return "";
    }
    return db.replace(at, 10, "/" + name + "?");
}

}  // namespace line_bench
