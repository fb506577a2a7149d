// State the receiver sweeps keep from one call to the next.
#pragma once

namespace dizevizi {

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

RxSweepState& RxState();

// Back to the load values (internal, for tests).
void RxStateResetForTests();

}  // namespace dizevizi
