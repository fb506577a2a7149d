// Driver level: the receive step adds of a full step table, and its load
// (record encoding, power regulation and the download to the instrument),
// on each driver connected to its simulated hardware.
#include <memory>

#include "bench_station.h"
#include "drivers/et/CRuvOr_ET.h"
#include "drivers/mimo/CRuvOr_MIMO.h"
#include "drivers/pb/CRuvOr_PB.h"
#include "models/model_table.h"

namespace bench {
namespace {

constexpr unsigned kSeqRx = 2;

struct DriverCase {
    unsigned driver;  // DRIVER_ID_*
    const char* preset;
    int tableSteps;  // a full table of the model
    int positions;   // DUT positions the steps are spread over, in equal runs
};

constexpr DriverCase kDrivers[] = {{dizevizi::DRIVER_ID_PB, "pb", 128, 1},
                                   {dizevizi::DRIVER_ID_ET, "et", 256, 2},
                                   {dizevizi::DRIVER_ID_MIMO, "mimo", 256, 4}};

// The case of the benchmark's first argument, a driver class.
const DriverCase& CaseOf(int64_t driver) {
    for (const DriverCase& c : kDrivers)
        if (c.driver == driver) return c;
    return kDrivers[0];
}

// Driver class and step count: a quarter and a full table of each, to show
// how the cost grows with the table.
void DriverArgs(benchmark::internal::Benchmark* b) {
    for (const DriverCase& c : kDrivers) {
        b->Args({c.driver, c.tableSteps / 4});
        b->Args({c.driver, c.tableSteps});
    }
}

std::unique_ptr<RuvOr::CRuvOr> NewDriver(unsigned driver) {
    if (driver == dizevizi::DRIVER_ID_PB) return std::make_unique<RuvOr::CRuvOr_PB>();
    if (driver == dizevizi::DRIVER_ID_MIMO) return std::make_unique<RuvOr::CRuvOr_MIMO>();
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
        driver_ = NewDriver(c.driver);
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
    DriverBench b(state, CaseOf(state.range(0)), static_cast<int>(state.range(1)));
    if (!b.ok()) return;
    for (auto _ : state) {
        unsigned seq = 0;
        if (!b.Build(state, &seq)) break;
        benchmark::DoNotOptimize(seq);
    }
}
BENCHMARK(BM_StepAdds)->Apply(DriverArgs)->Unit(benchmark::kMicrosecond);

void BM_SeqLoad(benchmark::State& state) {
    DriverBench b(state, CaseOf(state.range(0)), static_cast<int>(state.range(1)));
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
