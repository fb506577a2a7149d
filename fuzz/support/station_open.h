// A library session on the fuzzing tester with the detection and connect of
// one model answered by fixed replies, so that a harness spends its input on
// the part it fuzzes.
#pragma once

#include <cstdint>

#include "fuzz_tester.h"

// Model choices of FuzzStationOpen, in the library's model-type numbering.
enum FuzzModel : int {
    FUZZ_MODEL_NONE = 0,
    FUZZ_MODEL_PB = 1,
    FUZZ_MODEL_ET = 2,
    FUZZ_MODEL_ZELB = 3,
    FUZZ_MODEL_MM = 4,
    FUZZ_MODEL_COUNT = 5,
};

// Resets the library, then HXEXT_Init and HXEXT_MpsInitialize on `tester`
// with the replies that detect and connect `model` put before the input's.
// Returns the model type the library detected (the none model gives 0).
// Call FuzzStationClose at the end of the input.
int FuzzStationOpen(FuzzTester& tester, int model);

void FuzzStationClose();
