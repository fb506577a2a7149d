// --population-db: the station's recent DUTs of a product read from the
// line's results store in place of a population file, so that every
// station of a line keeps its population where its records already go.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "adaptive/population.h"

namespace bench_tool {

struct RunRecord;

// The run's population from the store `target` names: the precise
// sensitivities stored under the station id and product this run's record
// is stored under, at its frequency, the `recent` latest of each segment;
// `source` says which (the target without its password, the station, the
// product, the frequency). kExitUsage with the reason in `why` when the
// run names no product. A store that cannot be read gives no entries and
// the reason in `why` with kExitOk: the search then starts over the whole
// range, as without a population. A missing SQLite file is an empty
// population and is not created.
int ReadStorePopulation(const std::string& target, const RunRecord& run, size_t recent,
                        std::vector<PopulationEntry>& entries, nlohmann::json& source,
                        std::string& why);

}  // namespace bench_tool
