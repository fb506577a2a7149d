// The search and test settings the adaptive commands take from their
// options, also for the benchmark that runs them with the defaults.
#pragma once

#include "adaptive/sensitivity_search.h"
#include "adaptive/verify_rounds.h"
#include "cli/options.h"

namespace bench_tool {

SearchSettings SearchSettingsOf(const Options& options);

// The test of `verify`: at the limit level, good PER the PER limit, bad PER
// the limit times the bad-DUT factor (below 1, checked by the command),
// moved along a waterfall of the width --width gives.
VerifySettings VerifySettingsOf(const Options& options);

}  // namespace bench_tool
