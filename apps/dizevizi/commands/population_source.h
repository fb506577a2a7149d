// Where `sensitivity` takes the station's recent DUTs from (the file of
// --population or the store of --population-db), what its record's plan
// says about them, and the line on stderr when a segment has too few of
// them for a prior.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "adaptive/population.h"
#include "adaptive/station_rounds.h"
#include "cli/options.h"
#include "record/run_record.h"

namespace bench_tool {

struct PopulationSource {
    bool given = false;  // --population or --population-db
    std::string name;    // how stderr names it
    std::string unread;  // why the store could not be read; empty: it was
    std::vector<PopulationEntry> entries;
};

// Reads the population the options name into `source` and names it in the
// run's plan ("population": the file, "populationDb": the store, station,
// product and frequency). kExitOk, or kExitUsage (said on err).
int ReadPopulationSource(const Options& options, RunRecord& run, PopulationSource& source,
                         std::ostream& err);

// The prior each target's first round was placed from, in the run's plan;
// one line on err naming the segments with too few DUTs for one.
void ReportPriors(const PopulationSource& source, const std::vector<RoundTarget>& targets,
                  const std::vector<std::optional<Prior>>& priors, RunRecord& run,
                  std::ostream& err);

}  // namespace bench_tool
