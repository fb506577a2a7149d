// HXEXT_MpsInitialize on each model: identification by version text or
// serial, driver creation and connection (for the box models the device
// lists and the calibration EEPROM).
#include "bench_station.h"

namespace bench {
namespace {

struct Detection {
    const char* preset;
    int result;  // of HXEXT_MpsInitialize
};

// Indexed by the benchmark's argument, which is the library's model type
// (0 none, 1 PB, 2 ET, 3 Zelb, 4 MIMO).
constexpr Detection kDetections[] = {
    {"none", 3}, {"pb", 0}, {"et", 0}, {"zelb", 0}, {"mimo", 0},
};

void BM_MpsInitialize(benchmark::State& state) {
    const Detection& d = kDetections[state.range(0)];
    state.SetLabel(d.preset);
    sim::Bench preset;
    sim::Bench::Preset(d.preset, preset);
    Station station(state, preset, false);
    if (!station.ok()) return;
    int model = 0;
    char serial[64];
    for (auto _ : state) {
        if (!Expect(state, "HXEXT_MpsInitialize",
                    HXEXT_MpsInitialize(&model, serial, sizeof serial), d.result))
            break;
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_MpsInitialize)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench
