// The cost model the adaptive commands size their rounds by, held against
// what a later round of a run really takes on the simulated station.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "adaptive/round_cost.h"
#include "adaptive/station_rounds.h"
#include "cli/options.h"
#include "commands/commands.h"
#include "commands/sweep_records.h"

namespace bench_tool {
namespace {

struct Played {
    double firstMs = 0.0, laterMs = 0.0, endMs = 0.0;
};

// One round of one level, then one of `steps` levels of `packets` each, then
// the run's end, at `latencyMs` per command.
Played PlayRounds(const std::string& model, unsigned latencyMs, int steps, int packets,
                  RoundCostModel& planned) {
    Options options;
    options.station.model = model;
    options.station.latencyMs = latencyMs;
    options.station.dutSensitivity = {-90.0};
    std::ostringstream err;
    Station station;
    EXPECT_EQ(OpenStation(options.station, 0, station, err), 0) << err.str();
    EXPECT_EQ(PrepareStation(options, station, err), 0) << err.str();
    const SweepTiming timing = TimingOf(station, options.sweep);
    planned = PlannedCost(timing.kind, latencyMs, timing.packetUs[0] / 1000.0);
    StationRounds rounds(station, timing, SweepRun{}, {{1, 0}}, err);
    std::vector<std::vector<CountedLevel>> counted(1);
    Played played;
    EXPECT_EQ(rounds({{0, {-90.0}, packets}}, counted), 0) << err.str();
    played.firstMs = rounds.cost().stationMs;
    TargetRound later{0, {}, packets};
    for (int k = 0; k < steps; ++k) later.levels.push_back(-89.0 - 0.5 * k);
    EXPECT_EQ(rounds({later}, counted), 0) << err.str();
    played.laterMs = rounds.cost().stationMs - played.firstMs;
    EXPECT_EQ(rounds.Finish(), 0) << err.str();
    played.endMs = rounds.cost().stationMs - played.firstMs - played.laterMs;
    return played;
}

TEST(RoundCostTest, LaterRoundTakesWhatTheModelPlans) {
    for (const char* model : {"pb", "et", "mimo"}) {
        for (unsigned latency : {1u, 5u, 20u}) {
            SCOPED_TRACE(std::string(model) + " at " + std::to_string(latency) + " ms");
            RoundCostModel planned;
            const int steps = 3, packets = 40;
            const Played p = PlayRounds(model, latency, steps, packets, planned);
            const double plannedMs = planned.RoundMs(steps, steps * packets);
            // Within two exchanges and a poll of what the model plans.
            EXPECT_NEAR(p.laterMs, plannedMs, 2.0 * latency + 10.0);
            // The first round pays the set-up the later ones keep, and the
            // end leaves the switch's sequence mode.
            EXPECT_GT(p.firstMs, planned.sweepMs + 10.0 * latency);
            EXPECT_GT(p.endMs, 5.0 * latency);
        }
    }
}

}  // namespace
}  // namespace bench_tool
