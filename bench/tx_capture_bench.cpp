// A TX capture sequence on the ET station through the exported functions:
// build, initiate (regulation, download, start) and finish (wait, capture
// data, gain offsets), for a short and a full-length sequence.
#include <vector>

#include "bench_station.h"

namespace bench {
namespace {

void BM_EtTxCaptureSequence(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    Station station(state, sim::Bench::et());
    if (!station.ok()) return;
    std::vector<double> expected(steps), gainOffset(steps);
    std::vector<int> captureUs(steps, 200), gainCode(steps, 0), control(steps, 0), count(steps, 1);
    for (int k = 0; k < steps; ++k) expected[k] = 15.0 - 0.1 * (k % 60);
    for (auto _ : state) {
        if (!Expect(state, "HXEXT_MpsTxSequenceBuild",
                    HXEXT_MpsTxSequenceBuild(expected.data(), captureUs.data(), gainCode.data(),
                                             control.data(), count.data(), steps, kPort1, -20.0)))
            break;
        if (!Expect(state, "HXEXT_MpsInitiateCapture", HXEXT_MpsInitiateCapture())) break;
        if (!Expect(state, "HXEXT_MpsFinishCapture", HXEXT_MpsFinishCapture())) break;
        if (!Expect(state, "HXEXT_DBG_GetVsaSequenceStepGainError",
                    HXEXT_DBG_GetVsaSequenceStepGainError(gainOffset.data(), steps)))
            break;
        benchmark::DoNotOptimize(gainOffset.data());
    }
    state.counters["samples"] = station.tester().captureData != nullptr
                                    ? static_cast<double>(station.tester().captureData->length[0])
                                    : 0.0;
}
BENCHMARK(BM_EtTxCaptureSequence)->Arg(4)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench
