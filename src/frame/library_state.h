// The one process-wide library state. Procedures keep their own tables beside
// it (results store, TX sequence tables, Zelb record).
#pragma once

#include "duved.h"

namespace dizevizi {

struct LibraryState {
    duvedHndl* tester = nullptr;
    bool initialised = false;
    int modelType = 0;  // 0 none, 1 PB, 2 ET, 3 Zelb, 4 MM (four-port MIMO)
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
};

LibraryState& State();

// Model types.
enum : int {
    MODEL_NONE = 0,
    MODEL_PB = 1,
    MODEL_ET = 2,
    MODEL_ZELB = 3,
    MODEL_MM = 4,
};

// Puts the library state, the active driver and the procedures' tables back
// to their load values. Internal: for tests, not exported.
void LibraryResetForTests();

}  // namespace dizevizi
