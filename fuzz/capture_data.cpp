// Capture data of any shape (sample counts zero, negative or without arrays,
// NaN, infinite and huge samples) through the single capture with the ET
// box correction and the Zelb switch capture with its per-port attenuation
// correction, on one connected model; the tester operations' results and the
// attenuations the adapter reports come from the input too.
//
// Input: a two-byte length and that many argument bytes (the model, the
// capture data, then the calls: support/procedure_calls.h), then reply lines
// (fuzz_tester.h).
#include <cstdint>

#include "station_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStation station(data, size);
    station.tester.operationsFromInput = true;
    station.Open();
    station.AttachCapture();
    station.Calls().Program(
        {FuzzCall::TxBuild, FuzzCall::SingleCapture, FuzzCall::ZelbCapture, FuzzCall::TesterPorts},
        8);
    return 0;
}
