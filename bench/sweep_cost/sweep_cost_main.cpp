// What a receiver sweep costs on the simulated PB, ET and MIMO stations:
// the commands per sweep fitted as a constant plus k per step, and the
// station time over the airtime at 0, 1, 5 and 20 ms command latency for a
// single sweep, a split plan, and the per-step loop a user without
// sequences would write. Prints tables; not a timed test (station time is
// the simulator's virtual clock).
//
//   bench_sweep_cost [--quick]    (--quick: 0 and 5 ms only, for CI)
#include <cstring>
#include <iostream>

#include "sweep_cost_runs.h"

int main(int argc, char** argv) {
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else {
            std::cerr << "usage: bench_sweep_cost [--quick]\n";
            return 2;
        }
    }
    return sweep_cost::RunAll(quick, std::cout);
}
