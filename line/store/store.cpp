#include "store/store.h"

#include <algorithm>
#include <set>
#include <thread>

#include "store/migrations.h"

namespace line {

namespace {

// Rows per statement where a statement carries many (the run ids looked
// up, the stations and DUTs added): well inside both databases' limits.
constexpr size_t kChunk = 400;

// Threads that take a batch of records apart, at most, and the records
// that make one worth starting.
constexpr size_t kMappingThreads = 4;
constexpr size_t kRecordsPerThread = 64;

// INSERT ... VALUES (...),(...) ON CONFLICT DO NOTHING, chunk by chunk.
bool InsertMissing(Connection& c, const std::string& table, const std::vector<std::string>& columns,
                   const std::vector<std::vector<SqlValue>>& rows) {
    for (size_t at = 0; at < rows.size(); at += kChunk) {
        const size_t end = std::min(rows.size(), at + kChunk);
        std::string sql = "INSERT INTO " + table + " (";
        for (size_t i = 0; i < columns.size(); ++i) sql += (i ? "," : "") + columns[i];
        sql += ") VALUES ";
        std::vector<SqlValue> params;
        for (size_t r = at; r < end; ++r) {
            sql += r > at ? ",(" : "(";
            for (size_t i = 0; i < columns.size(); ++i) sql += i ? ",?" : "?";
            sql += ")";
            params.insert(params.end(), rows[r].begin(), rows[r].end());
        }
        sql += " ON CONFLICT (id) DO NOTHING";
        if (!c.Query(sql, params)) return false;
    }
    return true;
}

bool ExistingRuns(Connection& c, const std::vector<const RecordRows*>& rows,
                  std::set<std::string>& existing) {
    for (size_t at = 0; at < rows.size(); at += kChunk) {
        const size_t end = std::min(rows.size(), at + kChunk);
        std::string sql = "SELECT id FROM runs WHERE id IN (";
        std::vector<SqlValue> params;
        for (size_t r = at; r < end; ++r) {
            sql += r > at ? ",?" : "?";
            params.emplace_back(rows[r]->runId);
        }
        sql += ")";
        if (!c.Query(sql, params, [&](const Row& row) { existing.insert(row.Text(0)); }))
            return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Store> Store::Open(const std::string& target, std::string& why) {
    std::unique_ptr<Connection> c = OpenConnection(target, why);
    if (!c) return nullptr;
    if (!Migrate(*c, why)) return nullptr;
    return std::unique_ptr<Store>(new Store(std::move(c), target));
}

bool Store::WriteRecords(const std::vector<nlohmann::json>& records, WriteCounts& counts,
                         std::string& why) {
    std::vector<RecordRows> rows(records.size());
    // A large batch is taken apart by a few threads, each a slice of the
    // records: the mapping is a good part of an import's time, and each
    // record maps on its own. The first record that is no record fails.
    const size_t threads = records.size() < kRecordsPerThread
                               ? 1
                               : std::min(kMappingThreads, records.size() / kRecordsPerThread);
    std::vector<size_t> failed(threads, records.size());
    std::vector<std::string> reasons(threads);
    auto map = [&](size_t t) {
        for (size_t i = t; i < records.size(); i += threads)
            if (!RowsOfRecord(records[i], rows[i], reasons[t])) {
                failed[t] = i;
                return;
            }
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(map, t);
    map(0);
    for (std::thread& h : helpers) h.join();
    const size_t first =
        static_cast<size_t>(std::min_element(failed.begin(), failed.end()) - failed.begin());
    if (failed[first] < records.size()) {
        why = "record " + std::to_string(failed[first] + 1) + ": " + reasons[first];
        return false;
    }
    return WriteRows(rows, counts, why);
}

bool Store::WriteRows(const std::vector<RecordRows>& rows, WriteCounts& counts, std::string& why) {
    // A run twice in one batch counts as sent twice.
    std::vector<const RecordRows*> unique;
    std::set<std::string> seen;
    int repeated = 0;
    for (const RecordRows& r : rows) {
        if (seen.insert(r.runId).second)
            unique.push_back(&r);
        else
            ++repeated;
    }
    WriteCounts attempt;
    bool ok = WriteOnce(unique, attempt, why);
    // Another writer stored one of these runs between our look-up and our
    // insert: the look-up finds it now.
    if (!ok && c_->DuplicateKey()) ok = WriteOnce(unique, attempt = WriteCounts(), why);
    if (!ok) return false;
    counts.stored += attempt.stored;
    counts.already += attempt.already + repeated;
    return true;
}

bool Store::WriteOnce(const std::vector<const RecordRows*>& rows, WriteCounts& counts,
                      std::string& why) {
    Connection& c = *c_;
    auto fail = [&](const char* what) {
        why = std::string(what) + ": " + c.error();
        // A rollback that fails (the link is gone) leaves the failure's
        // own state: the server drops the transaction itself.
        c.Exec("ROLLBACK");
        return false;
    };
    if (!c.Begin()) return fail("starting the transaction");
    std::set<std::string> existing;
    if (!ExistingRuns(c, rows, existing)) return fail("looking up the runs");
    std::vector<std::vector<SqlValue>> stations, duts;
    RowList runs, runDuts, measurements, steps;
    std::set<std::string> stationIds, dutIds;
    auto add = [](RowList& to, const std::vector<std::vector<SqlValue>>& from) {
        for (const std::vector<SqlValue>& row : from) to.push_back(&row);
    };
    for (const RecordRows* r : rows) {
        if (existing.count(r->runId) != 0) {
            ++counts.already;
            continue;
        }
        ++counts.stored;
        if (stationIds.insert(r->stationId).second)
            stations.push_back({r->stationId, r->stationModel, r->stationSerial});
        for (const auto& d : r->dutProducts)
            if (dutIds.insert(d.first).second)
                duts.push_back({d.first, d.second.empty() ? SqlValue{} : SqlValue{d.second}});
        runs.push_back(&r->run);
        add(runDuts, r->duts);
        add(measurements, r->measurements);
        add(steps, r->steps);
    }
    if (!InsertMissing(c, "stations", {"id", "model", "serial"}, stations))
        return fail("adding the stations");
    if (!InsertMissing(c, "duts", {"id", "product"}, duts)) return fail("adding the DUTs");
    if (!c.Append("runs", kRunColumns, runs)) return fail("writing the runs");
    if (!c.Append("run_duts", kRunDutColumns, runDuts)) return fail("writing the DUTs of the runs");
    if (!c.Append("measurements", kMeasurementColumns, measurements))
        return fail("writing the measurements");
    if (!c.Append("steps", kStepColumns, steps)) return fail("writing the steps");
    if (!c.Exec("COMMIT")) return fail("committing");
    return true;
}

}  // namespace line
