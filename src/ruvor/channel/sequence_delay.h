// The VSA trigger delay of a sequence, programmed alike on every switch: the
// tester's own trigger delay is zeroed (only the instrument's delay acts in a
// sequence), then the delay register gets 12.5 ns ticks and the delay is
// enabled. The caller's record keeps the delay in microseconds and ticks.
#pragma once

#include <cstdint>

#include "ruvor/channel/CommandChannel.h"

namespace RuvOr {

// -101 without a tester or its analyser settings (nothing sent); a refused
// SetRx goes to the channel's failure watch.
int SequenceDelaySet(CommandChannel& channel, unsigned us, uint32_t& delayUs,
                     uint32_t& delayTicks);
void SequenceDelayClear(CommandChannel& channel, uint32_t& delayUs, uint32_t& delayTicks);

}  // namespace RuvOr
