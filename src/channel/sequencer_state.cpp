#include "channel/sequencer_state.h"

namespace RuvOr {

namespace {

constexpr uint64_t kTicksPerUs = 80;

}  // namespace

int SequenceDelaySet(CommandChannel& channel, unsigned us, SequencerState& state) {
    duvedHndl* tester = channel.tester;
    if (tester == nullptr || tester->vsaSettings == nullptr) return RUVOR_ERROR_NULL_POINTER;
    tester->vsaSettings->triggerDelaySec = 0.0;
    channel.TesterResultNote(tester->SetRx());
    state.delayUs = us;
    state.delayTicks = static_cast<uint32_t>(static_cast<uint64_t>(us) * kTicksPerUs);
    channel.VsaTriggerDelaySet(state.delayTicks);
    channel.SendCommand("L2_RX_MODE_DLY_EN=1");
    return RUVOR_SUCCESS;
}

void SequenceDelayClear(CommandChannel& channel, SequencerState& state) {
    state.delayUs = 0;
    state.delayTicks = 0;
    channel.VsaTriggerDelaySet(0);
    channel.SendCommand("L2_RX_MODE_DLY_EN=0");
}

}  // namespace RuvOr
