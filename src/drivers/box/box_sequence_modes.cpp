// Sequence-mode commands and sequence state of ET_HwControl.
#include <cstring>

#include "drivers/box/ET_HwControl.h"

namespace RuvOr {

namespace {

constexpr unsigned kSequenceDelayUs = 12;
constexpr int kTriggerFreeRun = 1;
constexpr int kTriggerSequence = 2;
constexpr int kTriggerAfterReset = 6;

// Sets the VSA trigger type and applies it; a refusal goes to the failure watch.
void VsaTriggerTypeApply(CommandChannel& channel, int triggerType) {
    duvedHndl* tester = channel.tester;
    if (tester == nullptr || tester->vsaSettings == nullptr) return;
    tester->vsaSettings->triggerType = triggerType;
    channel.TesterResultNote(tester->SetRx());
}

}  // namespace

int ET_HwControl::VsaDelaySet(unsigned us) {
    return SequenceDelaySet(channel, us, *this);
}

int ET_HwControl::VsaDelayClear() {
    SequenceDelayClear(channel, *this);
    return RUVOR_SUCCESS;
}

void ET_HwControl::TxModeEnter() {
    PdRegSet(0, kPdArmed);
    VsaDelaySet(kSequenceDelayUs);
    VsaTriggerTypeApply(channel, kTriggerSequence);
    channel.SendCommand("L2_RX_MODE_SYNC=2");
    channel.SendCommand("SYS_RUN_SETUP");
}

void ET_HwControl::RxModeEnter() {
    VsaTriggerTypeApply(channel, kTriggerSequence);
    VsaDelaySet(kSequenceDelayUs);
    channel.SendCommand("L2_TX_MODE_MP=1");
    channel.SendCommand("L1_VSG_REG_SET=4,1024");
    channel.SendCommand("L1_SAMPLING_DAC_PER_NO=1");
    channel.SendCommand("SYS_RUN_SETUP");
    PdRegSet(0, kPdArmed);
}

void ET_HwControl::RxSideModeOff() {
    VsaDelayClear();
    channel.SendCommand("L2_RX_MODE_SYNC=0");
    channel.SendCommand("SYS_RUN_SETUP");
}

void ET_HwControl::TxSideModeOff() {
    channel.SendCommand("L2_TX_MODE_MP=0");
    channel.SendCommand("L1_VSG_REG_SET=4,0");
    channel.SendCommand("L1_SAMPLING_DAC_PER_NO=0");
    channel.SendCommand("SYS_RUN_SETUP");
}

void ET_HwControl::SeqStateReset() {
    totalCaptureTime = 0.0;
    seqFreqHz = 0.0;
    pwrReg.StartPwr = -99.0;
    pwrReg.resultTable = nullptr;
    pwrReg.resultRows = 0;
    pwrReg.resultCols = 0;
    pwrReg.startStep = 0;
    seqType = kEtSeqNone;
    portMaskInSteps = 1;
    stepCount = 0;
    refChannel = 0;
    std::memset(stepRefChannel, 0, sizeof(stepRefChannel));
    std::memset(steps, 0, sizeof(steps));
    std::memset(&gainOffsets, 0, sizeof(gainOffsets));
}

bool ET_HwControl::SeqFreqUsable(int freqMHz) const {
    // A negative frequency passes as unsigned but fixes nothing.
    return seqFreqHz >= 1.0 || freqMHz > 1;
}

int ET_HwControl::SeqFreqSet(int freqMHz) {
    if (seqFreqHz >= 1.0) return RUVOR_SUCCESS;
    if (freqMHz <= 1) return RUVOR_SUCCESS;
    if (memo.on && memo.tunedMHz == freqMHz) {
        seqFreqHz = freqMHz * 1000000.0;
        return RUVOR_SUCCESS;
    }
    const int rc = AbFreqSetAll(freqMHz);
    if (rc == RUVOR_SUCCESS) seqFreqHz = freqMHz * 1000000.0;
    // A refused tuning may have left some channels tuned and others not.
    memo.tunedMHz = rc == RUVOR_SUCCESS && memo.on ? freqMHz : 0.0;
    return rc;
}

unsigned ET_HwControl::SeqFreqMHz() const {
    return seqFreqHz > 0.0 ? static_cast<unsigned>(seqFreqHz / 1000000.0) : 0;
}

void ET_HwControl::SeqStopCommands() {
    PdRegSet(0, kPdArmed);
    if (seqType == kEtSeqRx) channel.FailureNote(StepResultsRead());
    seqRunning = 0;
}

void ET_HwControl::ResetCommands() {
    VsaTriggerTypeApply(channel, kTriggerFreeRun);
    PdRegSet(0, kPdArmed);
    seqRunning = 0;
    // Receive stop: the results are read once more whatever the type. Only a
    // refusal of the command counts (the watch has it): the reset leaves no
    // step whose results could be read, so the reply's content is moot.
    PdRegSet(0, kPdArmed);
    StepResultsRead();
    seqRunning = 0;
    RxSideModeOff();
    TxSideModeOff();
    PdRegSet(0, kPdOff);
    SeqStateReset();
    VsaTriggerTypeApply(channel, kTriggerAfterReset);
}

}  // namespace RuvOr
