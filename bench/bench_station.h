// A station for the benchmarks: a fresh library on a simulated tester that
// answers at once (no latency, virtual clock), so that a figure is the CPU
// cost of the library and the simulator only.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "DIzevIzi.h"
#include "simulated_tester.h"

namespace bench {

constexpr int kPort1 = RUVOR_PORT_1;
constexpr int kPort2 = RUVOR_PORT_2;

// The preset with the instrument's latency taken out.
sim::Bench Instant(sim::Bench bench);

class Station {
public:
    // Resets the library, builds the tester and initialises the library on it;
    // with `detect` also runs the hardware detection. A failing step is
    // reported through state.SkipWithError and leaves ok() false.
    Station(benchmark::State& state, const sim::Bench& bench, bool detect = true);
    ~Station();

    bool ok() const { return ok_; }
    sim::SimulatedTester& tester() { return *tester_; }

private:
    std::unique_ptr<sim::SimulatedTester> tester_;
    bool ok_ = false;
};

// Ends the benchmark with an error naming `what` when rc is not `expected`;
// returns true when it is.
bool Expect(benchmark::State& state, const char* what, int rc, int expected = 0);

}  // namespace bench
