/*
 * Keeps the single PER results store that sweeps and readers share, and puts it back to unmeasured
 * at three depths. MarkPlanUnmeasured keeps the plan and resets its counters and rates,
 * PerStoreClear drops the plan as well, and PerStoreResetForTests also zeroes the result powers
 * and port offsets.
 */
#include "procedures/rx/per_results_store.h"

#include <cmath>
#include <cstring>

namespace dizevizi {

bool IsPortOffMark(double value) {
    return std::fabs(value - kPortOffMark) < 0.001;
}

namespace {
// A step never measured reads PER 100 %, not 0 % ("perfect").
void SetPerUnmeasured(PerResultsStore& s) {
    for (auto& row : s.perRate) {
        for (double& rate : row) rate = 100.0;
    }
}

// The store as a reset leaves it; built in place (it is large).
PerResultsStore* LoadedStore() {
    static PerResultsStore store{};
    SetPerUnmeasured(store);
    return &store;
}
}  // namespace

PerResultsStore& PerStore() {
    // The static pointer makes LoadedStore run once; running it on every call would set the rates
    // back to 100 and lose the results.
    static PerResultsStore* store = LoadedStore();
    return *store;
}

void PerStoreClear() {
    PerResultsStore& s = PerStore();
    s.perTestCount = 0;
    std::memset(s.perStepCount, 0, sizeof s.perStepCount);
    std::memset(s.perPowerLevel, 0, sizeof s.perPowerLevel);
    std::memset(s.perVsgAttenuation, 0, sizeof s.perVsgAttenuation);
    std::memset(s.perPortGainError, 0, sizeof s.perPortGainError);
    std::memset(s.perPacketsSent, 0, sizeof s.perPacketsSent);
    std::memset(s.perPacketsReceived, 0, sizeof s.perPacketsReceived);
    SetPerUnmeasured(s);
}

void MarkPlanUnmeasured(PerResultsStore& s, int testCount) {
    // The step counts come from the store, so the plan must be in place before this runs.
    for (int i = 0; i < testCount && i < kPerMaxTests; ++i) {
        for (int k = 0; k < s.perStepCount[i] && k < kPerMaxSteps; ++k) {
            s.perPacketsSent[i][k] = 0;
            s.perPacketsReceived[i][k] = 0;
            s.perRate[i][k] = 100.0;
        }
    }
}

void PerStoreResetForTests() {
    PerResultsStore& s = PerStore();
    std::memset(&s, 0, sizeof s);
    // Must follow the memset, which leaves the rates at 0.
    SetPerUnmeasured(s);
}

double PerRate(uint32_t sent, uint32_t received) {
    if (sent == 0) return 100.0;
    // 1000 sent and 950 received give 100 - 95 = 5 %.
    return 100.0 - 100.0 * static_cast<double>(received) / static_cast<double>(sent);
}

}  // namespace dizevizi
