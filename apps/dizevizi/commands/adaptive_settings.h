// The search and test settings the adaptive commands take from their
// options, also for the benchmark that runs them with the defaults.
#pragma once

#include <vector>

#include "adaptive/population.h"
#include "adaptive/sensitivity_search.h"
#include "adaptive/station_rounds.h"
#include "adaptive/verify_rounds.h"
#include "cli/options.h"

namespace bench_tool {

SearchSettings SearchSettingsOf(const Options& options);

// The cost of a round on the station (its sweep kind, latency and the
// longest packet of the targets) and each target's prior from the
// population of its segment.
void PlanSearchRounds(const SweepTiming& timing, const std::vector<RoundTarget>& targets,
                      const std::vector<PopulationEntry>& population, SearchSettings& settings);

// The cost of a round of `verify` on the station and the fewest packets a
// step of its sweeps can play (the PB's wait grows with the packets).
void PlanVerifyRounds(const SweepTiming& timing, const std::vector<RoundTarget>& targets,
                      VerifySettings& settings);

// The test of `verify`: at the limit level, good PER the PER limit, bad PER
// the limit times the bad-DUT factor (below 1, checked by the command),
// moved along a waterfall of the width --width gives.
VerifySettings VerifySettingsOf(const Options& options);

}  // namespace bench_tool
