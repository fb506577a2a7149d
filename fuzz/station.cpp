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
#include "station_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStation station(data, size);
    const bool operations = station.in.Bool();
    station.AttachCapture();
    FuzzStationClose();
    HXEXT_Init(&station.tester);
    int model = 0;
    char serial[16];
    HXEXT_MpsInitialize(&model, serial, sizeof serial);
    station.tester.operationsFromInput = operations;
    station.Calls().Program(FuzzAllCalls(), 24);
    return 0;
}
