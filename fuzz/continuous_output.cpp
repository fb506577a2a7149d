// Continuous output: the continuous paths of the generic and the ET sweep,
// CW output and port attenuation, with the DUT port offsets and the result
// readers in between, on one connected model whose gain set-ups, gain
// read-backs and tester operations answer from the input.
//
// Input: a two-byte length and that many argument bytes (the model, then the
// calls: support/procedure_calls.h), then reply lines (fuzz_tester.h).
#include <cstdint>

#include "station_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStation station(data, size);
    station.tester.operationsFromInput = true;
    station.Open();
    station.Calls().Program(
        {FuzzCall::PortOffsets, FuzzCall::RxPerContinuous, FuzzCall::EtContinuous, FuzzCall::Cw,
         FuzzCall::SetAttn, FuzzCall::Results, FuzzCall::TesterPorts},
        8);
    return 0;
}
