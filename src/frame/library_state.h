// The one process-wide library state: the frame's record and the state the
// procedures keep between calls. Only the PER results store lives beside it
// (procedures/rx/per_results_store.h): it is large and loads with PER 100 %.
// Each layer resets its own; procedures/library_reset.h resets them all.
#pragma once

#include "DIzevIzi.h"
#include "duved.h"

namespace dizevizi {

// State the receiver sweeps keep from one call to the next.
struct RxSweepState {
    // A receive sequence has been entered by the PB sweep and not left yet:
    // cleared when a sweep leaves the sequence mode, by HXEXT_Init and by
    // detection.
    bool rxSeqEntered = false;
    // Last gain offset the PB sweep read back.
    double pbGainOffset = 0.0;
    // Sequence value of the last ET sequence built, -1 after a stop.
    int etSeqHandle = 0;
    // Gain errors last read by the ET continuous output.
    double etGainError[4] = {0.0, 0.0, 0.0, 0.0};
};

constexpr int kTxMaxSteps = 128;

struct TxSequenceTables {
    double txPowerLevel[kTxMaxSteps];  // expected DUT power of each step (dBm)
    int txCaptureTime[kTxMaxSteps];    // capture length (us)
    int txGainCode[kTxMaxSteps];       // the caller's gain code, negated
    int txStepControl[kTxMaxSteps];
    int txCaptureCount[kTxMaxSteps];
    double txGainOffset[kTxMaxSteps];  // read back after each load
    int txStepCount;
    int txPort;  // tester port code of the VSA; also the attenuator box port of single captures
    double txTriggerLevel;
    // The last build was refused: the tables are cleared and no capture can
    // be initiated until a build succeeds.
    bool txBuildRefused;
};

struct LibraryState {
    duvedHndl* tester = nullptr;
    bool initialised = false;
    int modelType = HXEXT_MODEL_NONE;  // the row of the model table detection found
    bool modelLimitsSetUp = false;     // the rows' VSG limits are readable
    bool zelbAttnCorrection = false;
    // The last HXEXT_MpsInitialize identified the hardware but its driver
    // did not connect (or refused its marker mode): code 11.
    bool connectFailed = false;
    int mpsHandle = 0;
    bool txCaptureActive = false;
    bool txSeqEntered = false;
    bool keepSeqMode = false;
    int dbgVsaSeqInVsgSeq = 0;
    bool dbgLoopback = false;
    int* zelbPortList = nullptr;  // owned (new[]), terminated by -1; released at unload
    int timerId = -1;
    int loggerId = -1;
    double lastTimerDuration = 0.0;
    char serialNumber[1024] = {};
    RxSweepState rx;
    TxSequenceTables tx{};
    ZELB_TX_TEST zelbTest{};  // the record handed to the tester for the Zelb switch capture
};

LibraryState& State();

// Puts the frame's state and the switch layer (active driver, logger
// switches) back to their load values. Internal: for tests, not exported.
void FrameResetForTests();

}  // namespace dizevizi
