// The TX sequence most tests build: two steps, trigger level -25 dBm.
#pragma once

#include <gtest/gtest.h>

#include "DIzevIzi.h"

// Step 1: -10 dBm, 100 us, gain code 5, control 1, 3 captures; step 2:
// -12 dBm, 200 us, gain code 0, control 2, 4 captures.
inline void BuildTwoSteps(int port) {
    const double level[] = {-10.0, -12.0};
    const int time[] = {100, 200};
    const int gain[] = {5, 0};
    const int control[] = {1, 2};
    const int count[] = {3, 4};
    ASSERT_EQ(HXEXT_MpsTxSequenceBuild(level, time, gain, control, count, 2, port, -25.0), 0);
}
