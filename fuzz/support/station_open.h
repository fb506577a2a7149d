// A library session on the fuzzing tester with the detection and connect of
// one model answered by fixed replies, so that a harness spends its input on
// the part it fuzzes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_capture.h"
#include "fuzz_input.h"
#include "fuzz_tester.h"
#include "procedure_calls.h"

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

// One harness run: the input split into arguments and reply lines
// (FuzzSplit), the fuzzing tester on the replies, the capture data it hands
// out, and the library closed again at the end.
class FuzzStation {
public:
    FuzzStation(const uint8_t* data, size_t size);
    ~FuzzStation();
    FuzzStation(const FuzzStation&) = delete;
    FuzzStation& operator=(const FuzzStation&) = delete;

    // Opens the model the next argument chooses; `extraChoices` choices past
    // the last model all pick `extraModel` (to weight one model).
    void Open(int extraChoices = 0, int extraModel = FUZZ_MODEL_ET);
    // Fills the capture data from the next arguments and hands it to the
    // tester.
    void AttachCapture();
    // The procedure calls on this run's arguments, tester and capture data.
    FuzzCalls Calls(const std::string& commandFile = "");

    FuzzInput in;
    FuzzTester tester;
    FuzzCapture capture;

private:
    FuzzStation(const FuzzSplit& split);
    bool captureAttached_ = false;
};
