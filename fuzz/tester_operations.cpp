// Tester operations that fail: every SetRx, SetTx, SetTxRx, SetWave, Capture,
// ContCapture and Zelb operation returns what the input says, and TxDone
// answers from it, through the TX capture sequence, the single capture, the
// sequence sweeps of every model with their results, the wave load and the
// switch capture.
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
        {FuzzCall::TxBuild, FuzzCall::TxInitiate, FuzzCall::TxFinish, FuzzCall::SingleCapture,
         FuzzCall::RxPerSequence, FuzzCall::PbSweep, FuzzCall::EtSweep, FuzzCall::WaveLoad,
         FuzzCall::ZelbCapture, FuzzCall::RxPerContinuous, FuzzCall::Results, FuzzCall::Frame},
        10);
    return 0;
}
