// Free-running sweeps and their stop: ET sweeps left running, stopped, run
// again to their end or over a running one, PB sweeps in either form, and the
// readers after each, on one connected model (the ET mostly) whose replies,
// TxDone answers and (when the input says so) tester operations come from the
// input.
//
// Input: a two-byte length and that many argument bytes (the model, whether
// the tester operations take lines, then the calls:
// support/procedure_calls.h), then reply lines (fuzz_tester.h).
#include <cstdint>

#include "station_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStation station(data, size);
    station.Open(3, FUZZ_MODEL_ET);
    station.tester.operationsFromInput = station.in.Bool();
    station.Calls().Program(
        {FuzzCall::EtFreeRunning, FuzzCall::EtStop, FuzzCall::EtSweep, FuzzCall::PbSweep,
         FuzzCall::Results, FuzzCall::RxPerSequence, FuzzCall::TesterPorts},
        8);
    return 0;
}
