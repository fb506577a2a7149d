// Continuous output: the continuous paths of the generic and the ET sweep,
// CW output and port attenuation, with the DUT port offsets and the result
// readers in between, on one connected model whose gain set-ups, gain
// read-backs and tester operations answer from the input.
//
// Input: a two-byte length and that many argument bytes (the model, then the
// calls: support/procedure_calls.h), then reply lines (fuzz_tester.h).
#include <cstdint>

#include "procedure_calls.h"
#include "station_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzSplit split(data, size);
    FuzzInput in(split.arguments, split.argumentSize);
    FuzzTester tester(split.replies, split.replySize);
    tester.operationsFromInput = true;
    FuzzStationOpen(tester, static_cast<int>(in.IntInRange(0, FUZZ_MODEL_COUNT - 1)));

    FuzzCalls calls{in, tester, nullptr, ""};
    calls.Program({FuzzCall::PortOffsets, FuzzCall::RxPerContinuous, FuzzCall::EtContinuous,
                   FuzzCall::Cw, FuzzCall::SetAttn, FuzzCall::Results, FuzzCall::TesterPorts},
                  8);
    FuzzStationClose();
    return 0;
}
