#include "station_open.h"

#include <cstdlib>

#include "DIzevIzi.h"
#include "procedures/library_reset.h"

namespace {

// Version text, serial number and the connect of the ET and MIMO drivers:
// box 7 and detector 5 under the serial, a calibration image above version 2.
#define FUZZ_ET_CONNECT(serial)                                                           \
    "Tester 3.1", serial, "1", "1,9,7," serial ",1,2,3,4,5,6,7", "1,4,5," serial ",0,PD", \
        "....\x03\x01"

}  // namespace

int FuzzStationOpen(FuzzTester& tester, int model) {
    dizevizi::LibraryResetForTests();
    switch (model) {
        case FUZZ_MODEL_PB:
            // A device list of a negative count connects the PB.
            tester.Prepend({"Tester 3.1 SN: HXP00042", "", "", "-1"});
            break;
        case FUZZ_MODEL_ET:
            tester.Prepend({FUZZ_ET_CONNECT("HXEX0001")});
            break;
        case FUZZ_MODEL_ZELB:
            tester.Prepend({FUZZ_ET_CONNECT("ZELB0007")});
            break;
        case FUZZ_MODEL_MM:
            tester.Prepend({FUZZ_ET_CONNECT("HXMM0003")});
            break;
        default:
            tester.Prepend({"Tester 3.1", "!"});
            break;
    }
    // The connect runs on the fixed replies and empty ones after them, with
    // tester operations that succeed; the input starts after it.
    const bool operations = tester.operationsFromInput;
    tester.operationsFromInput = false;
    tester.holdInput = true;
    HXEXT_Init(&tester);
    int detected = 0;
    char serial[32];
    const int rc = HXEXT_MpsInitialize(&detected, serial, sizeof serial);
    tester.holdInput = false;
    tester.operationsFromInput = operations;
    // A connect on these replies that fails is a fault of the harness.
    if (model != FUZZ_MODEL_NONE && (rc != 0 || detected != model)) std::abort();
    return detected;
}

void FuzzStationClose() {
    dizevizi::LibraryResetForTests();
}

FuzzStation::FuzzStation(const uint8_t* data, size_t size) : FuzzStation(FuzzSplit(data, size)) {}

FuzzStation::FuzzStation(const FuzzSplit& split)
    : in(split.arguments, split.argumentSize), tester(split.replies, split.replySize) {}

FuzzStation::~FuzzStation() {
    FuzzStationClose();
}

void FuzzStation::Open(int extraChoices, int extraModel) {
    const int64_t choice = in.IntInRange(0, FUZZ_MODEL_COUNT - 1 + extraChoices);
    FuzzStationOpen(tester, choice < FUZZ_MODEL_COUNT ? static_cast<int>(choice) : extraModel);
}

void FuzzStation::AttachCapture() {
    capture.Fill(in);
    tester.captureData = &capture.data;
    captureAttached_ = true;
}

FuzzCalls FuzzStation::Calls(const std::string& commandFile) {
    return FuzzCalls{in, tester, captureAttached_ ? &capture : nullptr, commandFile};
}
