#include "procedures/rx/sweep_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "codes/return_codes.h"
#include "frame/library_state.h"
#include "frame/model_limits.h"

namespace dizevizi {

namespace {

constexpr double kFlatRange = 1e-5;   // steps and ranges below this plan a single level
constexpr double kLevelMargin = 0.1;  // dB a plan may exceed the model's maximum level
constexpr int kMaxSegment = 31;       // segments of a multi-segment wave: 0..31
constexpr unsigned kDutPortBits = 0xFu;

// Plans one entry into row `i`; returns 0 or 17.
int PlanEntry(double start, double stop, double step, int i, PerResultsStore& store) {
    // Count and levels are written straight into the store, so a refused entry still overwrites
    // its row.
    int32_t& count = store.perStepCount[i];
    double* levels = store.perPowerLevel[i];
    if (!std::isfinite(start) || !std::isfinite(stop) || !std::isfinite(step)) {
        count = 0;
        return HXEXT_ERROR_STEPS_PER_TEST;
    }
    // A zero step or an empty range leaves just the start level.
    count = 1;
    levels[0] = start;
    if (std::fabs(step) < kFlatRange || std::fabs(stop - start) < kFlatRange) return HXEXT_SUCCESS;
    // Direction comes from start and stop alone, so step is a magnitude: a negative one moves away
    // from stop and ends in code 17.
    const bool descending = start >= stop;
    for (int k = 0;; ++k) {
        // Multiplying by k avoids accumulated rounding. The last level may pass stop: -60 to -65
        // by 2 gives -60, -62, -64, -66, four steps.
        const double level = descending ? start - k * step : start + k * step;
        levels[k] = level;
        if (descending ? level <= stop : level >= stop) return HXEXT_SUCCESS;
        // Here count equals k + 1, the levels already written, so the row never grows beyond
        // kPerMaxSteps.
        if (count == kPerMaxSteps) return HXEXT_ERROR_STEPS_PER_TEST;
        ++count;
    }
}

}  // namespace

int BuildPlan(const double* start, const double* stop, const double* step, int count,
              PerResultsStore& store, double* minLevel, double* maxLevel) {
    int total = 0;
    for (int i = 0; i < count; ++i) {
        const int rc = PlanEntry(start[i], stop[i], step[i], i, store);
        if (rc != HXEXT_SUCCESS) return rc;
        total += store.perStepCount[i];
        if (total > kPerMaxTotalSteps) return HXEXT_ERROR_STEPS_TOTAL;
    }
    *minLevel = *maxLevel = store.perPowerLevel[0][0];
    // Whole rows are scanned because a last level may lie beyond the requested stop.
    for (int i = 0; i < count; ++i) {
        const double* levels = store.perPowerLevel[i];
        const auto range = std::minmax_element(levels, levels + store.perStepCount[i]);
        *minLevel = std::min(*minLevel, *range.first);
        *maxLevel = std::max(*maxLevel, *range.second);
    }
    return HXEXT_SUCCESS;
}

int CheckPlayable(const SweepRequest& r, int entries, const EntryRules& rules) {
    if (!std::isfinite(rules.triggerLevel)) return HXEXT_ERROR_UNPLAYABLE;
    const bool continuous = r.packetCount[0] == 0;
    for (int i = 0; i < entries; ++i) {
        if (r.packetCount[i] < 0) return HXEXT_ERROR_UNPLAYABLE;
        if (!continuous && (r.segmentNumber[i] < 0 || r.segmentNumber[i] > kMaxSegment)) {
            return HXEXT_ERROR_UNPLAYABLE;
        }
        // As unsigned, a negative mask has high bits set and is refused, like 0 or 0x10.
        const unsigned mask = static_cast<unsigned>(r.dutPorts[i]);
        if (rules.portMasks && (mask == 0 || (mask & ~kDutPortBits) != 0)) {
            return HXEXT_ERROR_UNPLAYABLE;
        }
    }
    return HXEXT_SUCCESS;
}

int PlanSweep(SweepRequest& r, AboveMaxPolicy policy, SweepPlan* plan, const EntryRules& rules) {
    if (r.testCount < 1 || r.testCount > kPerMaxTests) return HXEXT_ERROR_TEST_COUNT;
    if (r.segmentNumber == nullptr || r.startPowerLevel == nullptr || r.stopPowerLevel == nullptr ||
        r.powerLevelStep == nullptr || r.packetCount == nullptr || r.dutPorts == nullptr) {
        return HXEXT_ERROR_NO_BUFFER;
    }
    // Continuous output plays entry 0 only, so later entries are not checked.
    const bool continuous = r.packetCount[0] == 0;
    const int rc = CheckPlayable(r, continuous ? 1 : r.testCount, rules);
    if (rc != HXEXT_SUCCESS) return rc;
    *plan = SweepPlan{};
    plan->continuous = continuous;
    // This writes to the caller's array, and the zero step makes BuildPlan produce one level.
    if (plan->continuous) r.powerLevelStep[0] = 0.0;
    plan->testCount = plan->continuous ? 1 : r.testCount;

    PerResultsStore& store = PerStore();
    store.perTestCount = plan->testCount;
    const int planned = BuildPlan(r.startPowerLevel, r.stopPowerLevel, r.powerLevelStep,
                                  plan->testCount, store, &plan->minLevel, &plan->maxLevel);
    if (planned != HXEXT_SUCCESS) return planned;
    // The steps of a new plan are not measured yet: whatever part of the
    // run fails, none of them reads as a count of an earlier run.
    if (!plan->continuous) MarkPlanUnmeasured(store, plan->testCount);

    const LevelLimits limits = LevelLimitsOf(State().modelType);
    if (plan->maxLevel - limits.maxDutLevel > kLevelMargin) {
        if (policy == AboveMaxPolicy::kRefuse) return HXEXT_ERROR_LEVEL_TOO_HIGH;
        std::fputs("WARNING: Tester Output Power too high, output power may not accurate!\n",
                   stdout);
        plan->aboveModelMax = true;
    }
    const double* offsets = store.dutPortPowerLevelOffset;
    const auto range = std::minmax_element(offsets, offsets + kPerPorts);
    plan->lowestOffset = *range.first;
    plan->highestOffset = *range.second;
    // Offsets from 0.5 to 2 and levels from -60 to -40 give 1.5 + 20 = 21.5.
    const double spread = std::fabs(plan->highestOffset - plan->lowestOffset) +
                          std::fabs(plan->maxLevel - plan->minLevel);
    if (spread > limits.allowedSpread) return HXEXT_ERROR_RANGE_TOO_WIDE;
    return HXEXT_SUCCESS;
}

}  // namespace dizevizi
