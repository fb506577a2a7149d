// The sequence state every switch's hardware record keeps, and the VSA
// trigger delay of a sequence, programmed alike on every switch: the
// tester's own trigger delay is zeroed (only the instrument's delay acts in a
// sequence), then the delay register gets 12.5 ns ticks and the delay is
// enabled.
#pragma once

#include <cstdint>

#include "channel/CommandChannel.h"

namespace RuvOr {

struct SequencerState {
    double seqFreqHz = 0.0;
    int seqRunning = 0;
    int seqEntered = 0;
    int loopbackEnabled = 0;
    int stepCount = 0;
    int seqType = 0;  // 0: no sequence, for every switch
    double totalCaptureTime = 0.0;
    uint32_t delayTicks = 0;
    uint32_t delayUs = 0;
    double gapTimeoutUs = 0.0;
};

// -101 without a tester or its analyser settings (nothing sent); a refused
// SetRx goes to the channel's failure watch.
int SequenceDelaySet(CommandChannel& channel, unsigned us, SequencerState& state);
void SequenceDelayClear(CommandChannel& channel, SequencerState& state);

}  // namespace RuvOr
