// Wave loading and single-segment playback of the PB generator.
#include "codes/ruvor_errors.h"
#include "drivers/pb/PB_HwControl.h"

namespace RuvOr {

namespace {

// Wave and segment operations need the generator on the left or right port.
int VsgPortUsable(const DuvedVsgPort* vsg) {
    if (vsg == nullptr) return RUVOR_ERROR_NULL_POINTER;
    if (vsg->port != HXV_PORT_LEFT && vsg->port != HXV_PORT_RIGHT) return RUVOR_ERROR_VSG_PORT;
    return RUVOR_SUCCESS;
}

}  // namespace

void PB_HwControl::DacPeriodsSet(int periods) {
    channel.SendCommandFormat("L1_SAMPLING_DAC_PER_NO=%d", periods);
    channel.SendCommand("SYS_RUN_SETUP");
}

int PB_HwControl::WaveLoad(const char* waveFile, const char* commandFile) {
    DuvedVsgPort* vsg = channel.VsgPort();
    if (const int rc = VsgPortUsable(vsg)) return rc;
    if (waveFile == nullptr || commandFile == nullptr) return RUVOR_ERROR_WAVE_LOAD;
    int rc = channel.SendCommandFile(commandFile);
    if (rc != RUVOR_SUCCESS) return rc;

    duvedHndl* t = channel.tester;
    // Refusals of the generator settings and the setup commands go to the
    // failure watch: the wave may be loaded, but not played as set.
    channel.FailuresClear();
    const int enabled = vsg->enabled;
    vsg->enabled = 0;
    channel.TesterResultNote(t->SetTx());
    if (t->SetWave(waveFile, true) != 0) return RUVOR_ERROR_WAVE_LOAD;
    DacPeriodsSet(1);

    vsg->enabled = enabled;
    channel.TesterResultNote(t->SetTx());
    DacPeriodsSet(1);

    t->vsgSettings->waveLoaded = 1;
    channel.TesterResultNote(t->SetTx());
    return channel.Failure();
}

int PB_HwControl::SegmentPlay(unsigned segment, int periods) {
    DuvedVsgPort* vsg = channel.VsgPort();
    if (const int rc = VsgPortUsable(vsg)) return rc;
    if (segment > PB_MAX_SEGMENT) return RUVOR_ERROR_INVALID_ARGUMENT;
    channel.FailuresClear();
    const uint32_t current = static_cast<uint32_t>(channel.VsgRegGet(PB_REG_MODE));
    const bool readRefused = channel.lastStatus != 0;
    // The stop restores the register as it was before the first play: while
    // a segment plays, the register holds that play's setting, not the
    // instrument's.
    if (!segmentPlaying) {
        // Nothing to restore the register to: leave it alone.
        if (readRefused) return channel.Failure();
        savedVsgReg4 = current;
    }
    // The segment replaces the whole register; only bit 18 survives.
    const unsigned value =
        (segment << PB_REG4_SEGMENT_SHIFT) | PB_REG4_VSG_SEQ_MODE | (current & PB_REG4_KEEP_BIT_18);
    channel.VsgRegSet(PB_REG_MODE, value);
    DacPeriodsSet(periods);
    // Set even after a refusal further on, so that a stop restores the register.
    segmentPlaying = true;
    return channel.Failure();
}

int PB_HwControl::SegmentStop() {
    DuvedVsgPort* vsg = channel.VsgPort();
    if (const int rc = VsgPortUsable(vsg)) return rc;
    if (!segmentPlaying) return RUVOR_SUCCESS;
    channel.FailuresClear();
    channel.VsgRegSet(PB_REG_MODE, savedVsgReg4);
    DacPeriodsSet(1);
    segmentPlaying = false;
    return channel.Failure();
}

}  // namespace RuvOr
