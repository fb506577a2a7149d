// The runs of the sweep-cost benchmark and its tables.
#pragma once

#include <ostream>

namespace sweep_cost {

// Runs every model and latency and prints the tables; 0, or 1 when a run
// failed. `quick` runs the 0 and 5 ms latencies only.
int RunAll(bool quick, std::ostream& out);

}  // namespace sweep_cost
