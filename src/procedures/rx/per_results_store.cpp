#include "procedures/rx/per_results_store.h"

#include <cmath>
#include <cstring>

namespace dizevizi {

bool IsPortOffMark(double value) {
    return std::fabs(value - kPortOffMark) < 0.001;
}

PerResultsStore& PerStore() {
    static PerResultsStore store{};
    return store;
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
    for (auto& row : s.perRate) {
        for (double& rate : row) rate = 100.0;
    }
}

void PerStoreResetForTests() {
    std::memset(&PerStore(), 0, sizeof(PerResultsStore));
}

double PerRate(uint32_t sent, uint32_t received) {
    if (sent == 0) return 100.0;
    return 100.0 - 100.0 * static_cast<double>(received) / static_cast<double>(sent);
}

}  // namespace dizevizi
