// A recording or a replay behind the C API: one opaque record holding the
// one tester handle it hands out.
#pragma once

#include <memory>

#include "DIzevIziSim.h"
#include "recording_tester.h"
#include "replay_tester.h"

struct DZSIM_Conversation {
    std::unique_ptr<recording::RecordingTester> recorder;
    std::unique_ptr<recording::ReplayTester> replay;
    // The replay may end before the recording does.
    bool partial = false;
    duvedHndl* tester() {
        return recorder != nullptr ? static_cast<duvedHndl*>(recorder.get()) : replay.get();
    }
};
