/*
 * Puts the analyser or the generator into sequence mode, starts and stops the sequencer and routes
 * the test ports, using firmware commands, mode-register bits and tester settings that share one
 * channel. An arm routine prepares a side, a run routine then switches its run bit, and
 * SeqModeLeave takes both sides out again. Stopping the generator also collects the step results.
 * Refused settings are noted in the channel and do not end a routine, so a success code from
 * arming does not prove that the instrument accepted everything.
 */
#include "drivers/pb/PB_HwControl.h"

#include <cstdio>
#include <cstring>

#include "codes/ruvor_errors.h"

namespace RuvOr {

namespace {

constexpr double kMaxGapTimeoutUs = 40.95;
// Once a gap time-out of at least this much was sent it stays for the driver's life.
constexpr double kGapTimeoutFixedUs = 1.0;
// At 12.5 ns per tick of the trigger delay, 12 us are 960 ticks.
constexpr unsigned kSeqDelayUs = 12;

}  // namespace

// The record arrays have no initialisers of their own, so they are zeroed here; a zeroed record
// decodes to zero in every field.
PB_HwControl::PB_HwControl() : channel(PbLoggerSwitch()) {
    std::memset(results, 0, sizeof results);
    channel.ReadLoggerSwitch();
    std::memset(txSteps, 0, sizeof txSteps);
    std::memset(rxSteps, 0, sizeof rxSteps);
    channel.LogPrint("\n sizeof(PB_SequenceStructure_Tx) = %d.\n",
                     static_cast<int>(sizeof(PB_SequenceStructure_Tx)));
    channel.LogPrint("\n sizeof(PB_SequenceStructure_Rx) = %d.\n",
                     static_cast<int>(sizeof(PB_SequenceStructure_Rx)));
}

// Drops the table pointer without freeing it, since the tester owns that memory. The results, the
// gap time-out and the saved generator register are not touched and outlast the sequence.
void PB_HwControl::SeqStateReset() {
    vsaStartPwr = -99.0;
    totalCaptureTime = 0.0;
    seqFreqHz = 0.0;
    pwrTable = nullptr;
    pwrTableRows = 0;
    pwrTableCols = 0;
    pwrTableDelivered = false;
    seqType = PB_SEQ_NONE;
    stepCount = 0;
    std::memset(txSteps, 0, sizeof txSteps);
    std::memset(rxSteps, 0, sizeof rxSteps);
}

int PB_HwControl::VsaDelaySet(unsigned us) {
    return SequenceDelaySet(channel, us, *this);
}

int PB_HwControl::VsaDelayClear() {
    SequenceDelayClear(channel, *this);
    return RUVOR_SUCCESS;
}

int PB_HwControl::GapTimeoutSet(double gapUs) {
    // The negated range test also refuses NaN, which fails both comparisons.
    if (!(gapUs >= 0.0 && gapUs <= kMaxGapTimeoutUs)) return RUVOR_ERROR_INVALID_ARGUMENT;
    // Tests the value sent before, not the new one: after 0.5 us a call with 20 us is still sent,
    // as 0.000020, but a later call with 5 us sends nothing and returns success.
    if (gapTimeoutUs >= kGapTimeoutFixedUs) return RUVOR_SUCCESS;
    gapTimeoutUs = gapUs;
    channel.SendCommandFormat("L1_SAMPLING_TRIG_VSA_GAP_TIMEOUT=%0.6f", gapUs / 1000000.0);
    return RUVOR_SUCCESS;
}

int PB_HwControl::VsaSeqArm() {
    duvedHndl* t = channel.tester;
    if (t == nullptr || t->vsaSettings == nullptr) return RUVOR_ERROR_NULL_POINTER;
    VsaDelaySet(kSeqDelayUs);
    // This only changes a field of the tester's settings; SetRx has to follow to apply it.
    t->vsaSettings->triggerType = PB_TRIGGER_SEQUENCE;
    channel.TesterResultNote(t->SetRx());
    channel.SendCommand("L2_RX_MODE_SYNC=3");
    channel.SendCommand("SYS_RUN_ARM");
    seqEntered = 1;
    return RUVOR_SUCCESS;
}

int PB_HwControl::VsgSeqArm() {
    duvedHndl* t = channel.tester;
    if (t == nullptr || t->vsaSettings == nullptr) return RUVOR_ERROR_NULL_POINTER;
    t->vsaSettings->triggerType = PB_TRIGGER_SEQUENCE;
    channel.TesterResultNote(t->SetRx());
    VsaDelaySet(kSeqDelayUs);
    channel.SendCommand("L2_TX_MODE_TRIGGER=5");
    channel.SendCommand("L2_TX_MODE_SYNC=3");
    channel.SendCommand("SYS_RUN_SETUP");
    // VsgSeqDisarm does not take this bit back; SeqModeLeave does.
    channel.VsgRegBitsSet(PB_REG_MODE, PB_REG4_VSG_SEQ_MODE);
    DacPeriodsSet(1);
    seqEntered = 1;
    return RUVOR_SUCCESS;
}

int PB_HwControl::VsaSeqDisarm() {
    VsaDelayClear();
    channel.SendCommand("L2_RX_MODE_TRIGGER=0");
    channel.SendCommand("L2_RX_MODE_SYNC=0");
    channel.SendCommand("SYS_RUN_ARM");
    return RUVOR_SUCCESS;
}

int PB_HwControl::VsgSeqDisarm() {
    channel.SendCommand("L2_TX_MODE_TRIGGER=0");
    channel.SendCommand("L2_TX_MODE_SYNC=0");
    channel.SendCommand("SYS_RUN_SETUP");
    return RUVOR_SUCCESS;
}

// Disarms both sides whichever was armed: VsgSeqArm sets the analyser's trigger delay too, and of
// the two disarm routines it is VsaSeqDisarm that clears it.
void PB_HwControl::SeqModeLeave() {
    VsaSeqDisarm();
    VsgSeqDisarm();
    channel.VsgRegBitsClear(PB_REG_MODE, PB_REG4_TEST_PORT);
    channel.VsgRegBitsClear(PB_REG_MODE, PB_REG4_VSG_SEQ_MODE);
}

void PB_HwControl::SeqRunBitRaise(bool analyser) {
    const unsigned value = static_cast<unsigned>(analyser ? channel.VsaRegGet(PB_REG_MODE)
                                                          : channel.VsgRegGet(PB_REG_MODE));
    // A refused read gives no register value to change (the failure watch
    // has it).
    if (channel.lastStatus != 0) return;
    auto write = [&](unsigned v) {
        if (analyser)
            channel.VsaRegSet(PB_REG_MODE, v);
        else
            channel.VsgRegSet(PB_REG_MODE, v);
    };
    // With 0x480 in the register, 0x400 and then 0x480 are written, which makes the bit rise; with
    // 0x400 the single write of 0x480 is enough. The other bits keep the values just read.
    if ((value & PB_REG4_SEQ_RUN) != 0) write(value & ~PB_REG4_SEQ_RUN);
    write(value | PB_REG4_SEQ_RUN);
}

int PB_HwControl::VsaSeqRun(bool on) {
    if (on)
        SeqRunBitRaise(true);
    else
        channel.VsaRegBitsClear(PB_REG_MODE, PB_REG4_SEQ_RUN);
    // Follows the request, not the instrument's answer.
    seqRunning = on ? 1 : 0;
    return RUVOR_SUCCESS;
}

int PB_HwControl::VsgSeqRun(bool on) {
    if (on) {
        SeqRunBitRaise(false);
        seqRunning = 1;
        return RUVOR_SUCCESS;
    }
    channel.VsgRegBitsClear(PB_REG_MODE, PB_REG4_SEQ_RUN);
    // The results are read after the run bit was cleared, and seqRunning drops whatever the
    // read-back returns.
    const int readBack = StepResultsRead();
    seqRunning = 0;
    return readBack;
}

void PB_HwControl::TestPortRoute(int vsaPort, int vsgPort, bool vsgEnabled, bool testPortBit) {
    DuvedVsaPort* vsa = channel.VsaPort();
    DuvedVsgPort* vsg = channel.VsgPort();
    if (vsa == nullptr || vsg == nullptr) return;
    vsa->port = vsaPort;
    vsa->enabled = 1;
    vsg->port = vsgPort;
    vsg->enabled = vsgEnabled ? 1 : 0;
    channel.TesterResultNote(channel.tester->SetTxRx());
    if (testPortBit)
        channel.VsgRegBitsSet(PB_REG_MODE, PB_REG4_TEST_PORT);
    else
        channel.VsgRegBitsClear(PB_REG_MODE, PB_REG4_TEST_PORT);
}

// Without a sequence type a valid port is accepted and nothing is routed. In a transmit sequence
// with loopback, RUVOR_PORT_2 puts the analyser on the right port and the generator on the left.
int PB_HwControl::TestPortSelect(int portId) {
    if (portId != RUVOR_PORT_1 && portId != RUVOR_PORT_2) return RUVOR_ERROR_INVALID_ARGUMENT;
    const bool second = portId == RUVOR_PORT_2;
    if (seqType == PB_SEQ_RX) {
        // The generator always plays from the left port; bit 6 picks the DUT side.
        TestPortRoute(HXV_PORT_RIGHT, HXV_PORT_LEFT, true, second);
    } else if (seqType == PB_SEQ_TX) {
        // The analyser moves to the chosen port; with loopback the generator
        // plays into it from the other port, else it is switched off.
        const int vsaPort = second ? HXV_PORT_RIGHT : HXV_PORT_LEFT;
        const int otherPort = second ? HXV_PORT_LEFT : HXV_PORT_RIGHT;
        if (loopbackEnabled)
            TestPortRoute(vsaPort, otherPort, true, false);
        else
            TestPortRoute(vsaPort, HXV_PORT_OFF, false, false);
    }
    return RUVOR_SUCCESS;
}

}  // namespace RuvOr
