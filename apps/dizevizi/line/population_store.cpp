/*
 * Reads the population that fits a run from the results store and copies it into the caller's
 * entries, which are emptied first. `source` is filled before the checks, so it tells what was
 * asked for on every return.
 */
#include "line/population_store.h"

#include <filesystem>

#include "analysis/population_reads.h"
#include "cli/options.h"
#include "line/store_hook.h"
#include "record/run_record.h"
#include "store/record_rows.h"

namespace bench_tool {

int ReadStorePopulation(const std::string& target, const RunRecord& run, size_t recent,
                        std::vector<PopulationEntry>& entries, nlohmann::json& source,
                        std::string& why) {
    entries.clear();
    line::PopulationKey key;
    // Station and product are taken from the run in its stored form, so the key follows the stored
    // names.
    line::StoredIdentity(StoredRun(RunJson(run)), key.stationId, key.product);
    key.frequencyMHz = run.frequencyMHz;
    source = {{"store", line::TargetWithoutPassword(target)},
              {"stationId", key.stationId},
              {"product", key.product},
              {"frequencyMHz", key.frequencyMHz}};
    if (key.product.empty()) {
        why =
            "the run names no product (--meta product=NAME), and a population is of one "
            "product";
        return kExitUsage;
    }
    std::error_code ec;
    // A URL is no path and skips this test. With the error code, exists() returns false instead of
    // throwing.
    if (!line::IsPostgresUrl(target) && !std::filesystem::exists(target, ec)) return kExitOk;
    std::vector<line::PopulationRow> rows;
    std::unique_ptr<line::Store> store = line::Store::Open(target, why);
    if (!store || !line::ReadPopulation(*store, key, recent, rows, why)) return kExitOk;
    for (const line::PopulationRow& r : rows)
        entries.push_back({r.segment, r.sensitivityDbm, r.widthDb});
    return kExitOk;
}

}  // namespace bench_tool
