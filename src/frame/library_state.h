// The frame's process-wide record: the tester, detection's result, the
// sequence modes the tester is left in, timers and debug switches. The
// procedures keep their own state beside it (procedures/rx/rx_sweep_state.h,
// procedures/tx/tx_state.h, procedures/rx/per_results_store.h). Each layer
// resets its own; procedures/library_reset.h resets them all.
#pragma once

#include "DIzevIzi.h"
#include "duved.h"

namespace dizevizi {

// A run of receiver rounds (HXEXT_MpsRxRoundsBegin .. End): consecutive
// receiver sweeps on one switch that keep the set-up which does not change
// between them. While it is open every other export that drives the
// instrument is refused, so that nothing moves the switch under the set-up
// the rounds rely on.
struct RxRounds {
    bool open = false;
    unsigned long pollMs = 0;  // the playback wait's poll period
    // The last round left the receive-sequence mode entered: the next one
    // skips the reset and the enter, the end leaves it.
    bool entered = false;
    bool exitAtEnd = false;  // the form that entered it exits before its reset
    unsigned seq = 0;        // the sequence value of the last round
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
    // A receive sequence has been entered by the PB sweep and not left yet:
    // cleared when a sweep leaves the sequence mode, by HXEXT_Init, by
    // detection and by release.
    bool rxSeqEntered = false;
    bool keepSeqMode = false;
    RxRounds rounds;
    int dbgVsaSeqInVsgSeq = 0;
    bool dbgLoopback = false;
    int timerId = -1;
    int loggerId = -1;
    double lastTimerDuration = 0.0;
    char serialNumber[1024] = {};
};

LibraryState& State();

// 27 while a run of receiver rounds is open, else 0: the first check of the
// exports that drive the instrument outside the rounds.
int RoundsRefusal();

// Closes a run of receiver rounds without a word to the hardware (a new or
// released tester handle): the switch driver forgets what it memorised.
void RoundsForget();

// Puts the frame's state and the switch layer (active driver, logger
// switches) back to their load values. Internal: for tests, not exported.
void FrameResetForTests();

}  // namespace dizevizi
