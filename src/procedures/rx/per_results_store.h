// The PER results store: the plan of the last receiver sweep and everything
// measured for it, kept in fixed-size tables that the caller reads one test
// entry at a time, plus the four DUT port power-level offsets.
#pragma once

#include <cstdint>

namespace dizevizi {

constexpr int kPerMaxTests = 30;
constexpr int kPerMaxSteps = 200;       // power steps per test entry
constexpr int kPerMaxTotalSteps = 256;  // power steps over all entries of a plan
constexpr int kPerPorts = 4;
constexpr double kPerMaxPortOffset = 6.0;

// A gain of this value switches a port off; as a gain error it marks a port
// that takes no part in a step.
constexpr double kPortOffMark = -999.0;

// True when `value` is the port-off mark (compared with a tolerance of 0.001).
bool IsPortOffMark(double value);

struct PerResultsStore {
    int32_t perTestCount;
    int32_t perStepCount[kPerMaxTests];
    double perPowerLevel[kPerMaxTests][kPerMaxSteps];
    double perVsgAttenuation[kPerMaxTests][kPerMaxSteps];
    double perPortGainError[kPerMaxTests][kPerMaxSteps][kPerPorts];
    int32_t perPacketsSent[kPerMaxTests][kPerMaxSteps];
    int32_t perPacketsReceived[kPerMaxTests][kPerMaxSteps];
    double perRate[kPerMaxTests][kPerMaxSteps];
    double perResultPower1[kPerMaxTests][kPerMaxSteps];
    double perResultPower2[kPerMaxTests][kPerMaxSteps];
    double dutPortPowerLevelOffset[kPerPorts];
};

// The one store of the process. At load it is as a reset leaves it: no plan,
// no counters, PER 100 % at every step, offsets zero.
PerResultsStore& PerStore();

// Clears the plan and the measurements (PER back to 100 %); the result
// powers and the port offsets keep their values.
void PerStoreClear();

// Sets the steps of the first `testCount` entries of the plan to not
// measured: no packets sent or received, PER 100 %.
void MarkPlanUnmeasured(PerResultsStore& store, int testCount);

// Puts the whole store back to its load values (internal, for tests).
void PerStoreResetForTests();

// Packet error rate of a step in percent; 100 when nothing was sent.
double PerRate(uint32_t sent, uint32_t received);

}  // namespace dizevizi
