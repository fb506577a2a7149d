/*
 * Turns the parsed options into settings for the adaptive search and the verify test, then
 * completes them for a station and its targets. The Plan functions read levels that the SettingsOf
 * functions fill in, so those come first. Percentages become fractions here.
 */
#include "commands/adaptive_settings.h"

#include <algorithm>

#include "adaptive/round_cost.h"

namespace bench_tool {

SearchSettings SearchSettingsOf(const Options& options) {
    const SweepOptions& s = options.sweep;
    const SensitivityOptions& a = options.sensitivity;
    SearchSettings settings;
    settings.fromDbm = s.single.start;
    settings.toDbm = s.single.stop;
    settings.model.limit = s.perLimit / 100.0;
    // A scale of 0 stands for no known width; WaterfallScaleDb is called only for a positive one.
    settings.model.fixedScaleDb = a.widthDb > 0.0 ? WaterfallScaleDb(a.widthDb) : 0.0;
    settings.precisionDb = a.precisionDb;
    settings.maxPackets = a.maxPackets;
    settings.maxRounds = a.maxRounds;
    settings.searchStepDb = a.searchStepDb;
    settings.searchPackets = a.searchPackets;
    return settings;
}

VerifySettings VerifySettingsOf(const Options& options) {
    const VerifyOptions& v = options.verify;
    VerifySettings settings;
    settings.limitDbm = v.limitDbm;
    settings.goodPer = options.sweep.perLimit / 100.0;
    // With the defaults, 10 percent and a factor of 1.5, good is 0.10 and bad 0.15; a risk of 0.2
    // percent becomes 0.002.
    settings.badPer = v.badFactor * settings.goodPer;
    settings.risk = v.riskPercent / 100.0;
    settings.maxPackets = v.maxPackets;
    settings.scaleDb = WaterfallScaleDb(v.widthDb);
    return settings;
}

namespace {

// The longest packet of the targets' segments, ms.
double PacketMsOf(const SweepTiming& timing, const std::vector<RoundTarget>& targets) {
    double packetUs = 0.0;
    for (const RoundTarget& t : targets) {
        const size_t segment = static_cast<size_t>(t.segment);
        // A segment without an entry in the table is skipped; if none has one, the result is 0.
        if (segment < timing.packetUs.size())
            packetUs = std::max(packetUs, timing.packetUs[segment]);
    }
    return packetUs / 1000.0;
}

// The fewest packets (a power of two) one step at `levelDbm` plays on every
// target in a sweep of its own.
int64_t LeastStepPackets(const SweepTiming& timing, const std::vector<RoundTarget>& targets,
                         double levelDbm) {
    int64_t least = 1;
    // The count found for one target is where the next begins, so it only grows: if the first
    // needs 4, the second is tried at 4, 8 and so on. The last power tried is 32768; if no count
    // fits a target, the value stays as it was.
    for (const RoundTarget& t : targets)
        for (int64_t n = least; n <= 65535; n *= 2) {
            SweepEntry e;
            e.segment = t.segment;
            e.port = t.port;
            e.start = e.stop = levelDbm;
            e.step = 0.0;
            e.packets = static_cast<int>(n);
            std::vector<SweepPart> parts;
            // An empty result from SplitPlan counts as acceptance of the one-step plan.
            if (SplitPlan({e}, timing, parts).empty()) {
                least = n;
                break;
            }
        }
    return least;
}

}  // namespace

void PlanVerifyRounds(const SweepTiming& timing, const std::vector<RoundTarget>& targets,
                      VerifySettings& settings) {
    settings.cost = PlannedCost(timing.kind, static_cast<double>(timing.latencyMs),
                                PacketMsOf(timing, targets));
    settings.leastStepPackets = LeastStepPackets(timing, targets, settings.limitDbm);
}

void PlanSearchRounds(const SweepTiming& timing, const std::vector<RoundTarget>& targets,
                      const std::vector<PopulationEntry>& population, SearchSettings& settings) {
    settings.cost = PlannedCost(timing.kind, static_cast<double>(timing.latencyMs),
                                PacketMsOf(timing, targets));
    // The middle of the range stands for all its levels: from -90 to -70 dBm, the step is tried at
    // -80.
    settings.leastStepPackets =
        LeastStepPackets(timing, targets, 0.5 * (settings.fromDbm + settings.toDbm));
    // Clearing first keeps one prior per target, in the targets' order, when settings are planned
    // again.
    settings.priors.clear();
    for (const RoundTarget& t : targets) settings.priors.push_back(PriorOf(population, t.segment));
}

}  // namespace bench_tool
