// The station's recent DUTs of one product as the store holds them: every
// precise sensitivity a search measured on that station at that frequency
// (all its ports), with the segment and the fitted waterfall width, for the
// prior that places the next search's first round. The query lives in
// line/schema/population.sql, which Python reads too.
#pragma once

#include <string>
#include <vector>

#include "store/store.h"

namespace line {

// The runs a population is drawn from: those stored under this station id
// and product, at this generator frequency.
struct PopulationKey {
    std::string stationId, product;
    double frequencyMHz = 0.0;
};

struct PopulationRow {
    int segment = 0;
    double sensitivityDbm = 0.0;
    double widthDb = 0.0;
};

// The most recent `recent` rows of each segment, oldest first. False with
// the reason in `why` when the store cannot be read.
bool ReadPopulation(Store& store, const PopulationKey& key, size_t recent,
                    std::vector<PopulationRow>& rows, std::string& why);

}  // namespace line
