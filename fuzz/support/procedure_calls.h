// The exported procedure families, each called with arguments from a fuzz
// input and checked: a code outside what the function documents, an output
// written out of bounds, or samples changed by a call that failed or has no
// correction to apply, abort the run (a finding).
#pragma once

#include <initializer_list>
#include <string>

#include "fuzz_capture.h"
#include "fuzz_input.h"
#include "fuzz_tester.h"

enum class FuzzCall {
    Frame,            // version text, last error text, debug switches, timers
    TesterPorts,      // the caller changes the VSG and VSA port records
    PortOffsets,      // HXEXT_MpsSetDutPortPowerLevelOffset
    RxPerContinuous,  // HXEXT_MpsRxPer with packetCount[0] = 0
    RxPerSequence,    // HXEXT_MpsRxPer played by the sequencer
    PbSweep,          // HXEXT_MpsRxPer_PB, free-running or not
    EtContinuous,     // HXEXT_MpsRxPer_ET with packetCount[0] = 0
    EtSweep,          // HXEXT_MpsRxPer_ET run to its end
    EtFreeRunning,    // HXEXT_MpsRxPer_ET left running
    EtStop,           // HXEXT_MpsRxPer_Stop_ET
    Results,          // the three result readers and the reset
    SetAttn,          // HXEXT_MpsSetAttn
    Cw,               // HXEXT_MpsSetVsgCW
    TxBuild,          // HXEXT_MpsTxSequenceBuild
    TxInitiate,       // HXEXT_MpsInitiateCapture
    TxFinish,         // HXEXT_MpsFinishCapture and the gain errors
    SingleCapture,    // HXEXT_VsaSingleCapture
    WaveLoad,         // HXEXT_LoadMultiSegmentWaveFile
    SegmentPlay,      // HXEXT_VsgSingleSegmentPlay
    SegmentStop,      // HXEXT_VsgSingleSegmentStop
    ZelbCapture,      // HXEXT_ZelbSetupSwitchCapture
    ZelbAdapter,      // HXEXT_ZelbGetSerialNumber, HXEXT_ZelbSetAtta, HXEXT_ZelbPrintDebug
    Rounds,           // HXEXT_MpsRxRoundsBegin, sweeps as rounds, HXEXT_MpsRxRoundsEnd
};

// What the calls work on: the arguments' input, the tester (whose capture
// data is `capture` when given) and the command file a wave load may name.
struct FuzzCalls {
    FuzzInput& in;
    FuzzTester& tester;
    FuzzCapture* capture = nullptr;
    std::string commandFile;

    void Call(FuzzCall call);
    // Calls families of `calls`, chosen and ordered by the input, until the
    // input's arguments or `limit` calls are used up.
    void Program(std::initializer_list<FuzzCall> calls, int limit);
};

// Every family, for the station harness.
std::initializer_list<FuzzCall> FuzzAllCalls();

// Splits an input into the arguments (a two-byte length, then that many
// bytes) and the reply lines after them.
struct FuzzSplit {
    FuzzSplit(const uint8_t* data, size_t size);
    const uint8_t* arguments;
    size_t argumentSize;
    const uint8_t* replies;
    size_t replySize;
};
