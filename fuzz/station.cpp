// A whole station session through the exported functions: detection from the
// version text and the serial number, the driver's connect, and then every
// exported procedure family, called in an order and with arguments taken
// from the input (support/procedure_calls.h), on replies and capture data
// from the input.
//
// Input: a two-byte length and that many argument bytes (the first choose
// whether the tester operations take reply lines, then the capture data,
// then the calls), then reply lines (fuzz_tester.h) in the order the library
// asks: the version text first, then (unless it shows a PB) the serial
// number, then one per command.
#include <cstdint>

#include "DIzevIzi.h"
#include "fuzz_capture.h"
#include "fuzz_tester.h"
#include "procedure_calls.h"
#include "station_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzSplit split(data, size);
    FuzzInput in(split.arguments, split.argumentSize);
    FuzzTester tester(split.replies, split.replySize);
    const bool operations = in.Bool();
    FuzzCapture capture;
    capture.Fill(in);

    FuzzStationClose();
    HXEXT_Init(&tester);
    int model = 0;
    char serial[16];
    HXEXT_MpsInitialize(&model, serial, sizeof serial);
    tester.operationsFromInput = operations;
    tester.captureData = &capture.data;
    FuzzCalls calls{in, tester, &capture, ""};
    calls.Program(FuzzAllCalls(), 24);
    FuzzStationClose();
    return 0;
}
