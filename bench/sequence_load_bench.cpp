// Driver level: the receive step adds of a full step table, and its load
// (record encoding, power regulation and the download to the instrument),
// on each driver connected to its simulated hardware.
#include <memory>

#include "bench_station.h"
#include "ruvor/et/CRuvOr_ET.h"
#include "ruvor/mimo/CRuvOr_MIMO.h"
#include "ruvor/pb/CRuvOr_PB.h"

namespace bench {
namespace {

constexpr unsigned kSeqRx = 2;

struct DriverCase {
    const char* preset;
    int tableSteps;  // a full table of the model
    int positions;   // DUT positions the steps are spread over, in equal runs
};

// Indexed by the benchmark's first argument.
constexpr DriverCase kDrivers[] = {{"et", 256, 2}, {"mimo", 256, 4}, {"pb", 128, 1}};

// Model and step count: a quarter and a full table of each, to show how the
// cost grows with the table.
void DriverArgs(benchmark::internal::Benchmark* b) {
    for (int model = 0; model < 3; ++model) {
        b->Args({model, kDrivers[model].tableSteps / 4});
        b->Args({model, kDrivers[model].tableSteps});
    }
}

std::unique_ptr<RuvOr::CRuvOr> NewDriver(const char* preset) {
    if (preset[0] == 'p') return std::make_unique<RuvOr::CRuvOr_PB>();
    if (preset[0] == 'm') return std::make_unique<RuvOr::CRuvOr_MIMO>();
    return std::make_unique<RuvOr::CRuvOr_ET>();
}

// A connected driver of one case on its own simulated tester.
class DriverBench {
public:
    DriverBench(benchmark::State& state, const DriverCase& c, int steps) : case_(c), steps_(steps) {
        state.SetLabel(c.preset);
        sim::Bench preset;
        sim::Bench::Preset(c.preset, preset);
        station_ = std::make_unique<Station>(state, preset, false);
        if (!station_->ok()) return;
        driver_ = NewDriver(c.preset);
        ok_ = Expect(
            state, "Connect",
            driver_->Connect(station_->tester().bench().serial.c_str(), &station_->tester()));
    }
    bool ok() const { return ok_; }
    RuvOr::CRuvOr& driver() { return *driver_; }

    // Reset, create and the receive steps; false on a failure.
    bool Build(benchmark::State& state, unsigned* seq) {
        if (!Expect(state, "SeqReset", driver_->SeqReset())) return false;
        if (!Expect(state, "SeqCreate", driver_->SeqCreate(seq, kSeqRx))) return false;
        const int run = (steps_ + case_.positions - 1) / case_.positions;
        const double trigger[4] = {-25.0, -25.0, -25.0, -25.0};
        for (int k = 0; k < steps_; ++k) {
            unsigned enable[4] = {0, 0, 0, 0};
            enable[k / run] = 1;
            const double level = -85.0 - 0.1 * (k % run);
            const double levels[4] = {level, level, level, level};
            unsigned step = 0;
            const int rc = driver_->SeqStepAddRxMultiPort(*seq, &step, enable, 1, 50, 200, 8, 0,
                                                          2412, 4, trigger, levels);
            if (!Expect(state, "SeqStepAddRxMultiPort", rc)) return false;
        }
        return true;
    }

private:
    DriverCase case_;
    int steps_;
    std::unique_ptr<Station> station_;
    std::unique_ptr<RuvOr::CRuvOr> driver_;
    bool ok_ = false;
};

void BM_StepAdds(benchmark::State& state) {
    DriverBench b(state, kDrivers[state.range(0)], static_cast<int>(state.range(1)));
    if (!b.ok()) return;
    for (auto _ : state) {
        unsigned seq = 0;
        if (!b.Build(state, &seq)) break;
        benchmark::DoNotOptimize(seq);
    }
}
BENCHMARK(BM_StepAdds)->Apply(DriverArgs)->Unit(benchmark::kMicrosecond);

void BM_SeqLoad(benchmark::State& state) {
    DriverBench b(state, kDrivers[state.range(0)], static_cast<int>(state.range(1)));
    if (!b.ok()) return;
    unsigned seq = 0;
    if (!b.Build(state, &seq)) return;
    for (auto _ : state) {
        if (!Expect(state, "SeqLoad", b.driver().SeqLoad(seq))) break;
    }
}
BENCHMARK(BM_SeqLoad)->Apply(DriverArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench
