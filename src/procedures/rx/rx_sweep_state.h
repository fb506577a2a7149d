// State the receiver sweeps keep from one call to the next, at its load
// values until a sweep sets it. Whether a receive sequence is left entered
// is the frame's (State().rxSeqEntered): HXEXT_Init, detection and release
// clear it.
#pragma once

namespace dizevizi {

struct RxSweepState {
    // Last gain offset the PB sweep read back.
    double pbGainOffset = 0.0;
    // Sequence value of the last ET sequence built, -1 after a stop.
    int etSeqHandle = 0;
    // Gain errors last read by the ET continuous output.
    double etGainError[4] = {0.0, 0.0, 0.0, 0.0};
};

RxSweepState& RxState();

// Puts the sweeps' state back to its load values. Internal: for tests.
void RxStateResetForTests();

}  // namespace dizevizi
