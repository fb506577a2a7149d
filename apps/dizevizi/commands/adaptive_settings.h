// The search and test settings the adaptive commands take from their
// options, also for the benchmark that runs them with the defaults.
#pragma once

#include "adaptive/sensitivity_search.h"
#include "adaptive/sequential_test.h"
#include "cli/options.h"

namespace bench_tool {

SearchSettings SearchSettingsOf(const Options& options);

// The sequential test of `verify`: good PER the limit, bad PER the limit
// times the bad-DUT factor (below 1, checked by the command).
SequentialTest SequentialTestOf(const Options& options);

}  // namespace bench_tool
