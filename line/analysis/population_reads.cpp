#include "analysis/population_reads.h"

#include "population_query.h"

namespace line {

bool ReadPopulation(Store& store, const PopulationKey& key, size_t recent,
                    std::vector<PopulationRow>& rows, std::string& why) {
    rows.clear();
    Connection& c = store.connection();
    const bool ok =
        c.Query(kPopulationQuery,
                {key.stationId, key.product, key.frequencyMHz, static_cast<int64_t>(recent)},
                [&](const Row& r) {
                    rows.push_back({static_cast<int>(r.Integer(0)), r.Real(1), r.Real(2)});
                });
    if (!ok) why = "reading the population: " + c.error();
    return ok;
}

}  // namespace line
