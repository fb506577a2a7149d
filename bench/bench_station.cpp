/*
 * Sets up and tears down the library around one simulated tester per benchmark. Each setup step
 * goes through Expect, and ok_ becomes true only after the last one, so an early return leaves the
 * station marked unusable.
 */
#include "bench_station.h"

#include <cstdio>

#include "frame/library_state.h"
#include "os_clock.h"
#include "procedures/library_reset.h"

namespace bench {

sim::Bench Instant(sim::Bench bench) {
    bench.latencyMs = 0;
    bench.realTime = false;
    return bench;
}

Station::Station(benchmark::State& state, const sim::Bench& bench, bool detect) {
    dizevizi::LibraryResetForTests();
    OsUseVirtualClock(1000000);
    tester_ = std::make_unique<sim::SimulatedTester>(Instant(bench));
    if (!Expect(state, "HXEXT_Init", HXEXT_Init(tester_.get()))) return;
    if (detect) {
        int model = 0;
        char serial[64] = {};
        if (!Expect(state, "HXEXT_MpsInitialize",
                    HXEXT_MpsInitialize(&model, serial, sizeof serial)))
            return;
    }
    ok_ = true;
}

Station::~Station() {
    // The destructor body runs before members are destroyed, so the library is reset while the
    // tester still exists.
    dizevizi::LibraryResetForTests();
}

bool Expect(benchmark::State& state, const char* what, int rc, int expected) {
    if (rc == expected) return true;
    char message[128];
    std::snprintf(message, sizeof message, "%s returned %d, expected %d", what, rc, expected);
    state.SkipWithError(message);
    return false;
}

}  // namespace bench
