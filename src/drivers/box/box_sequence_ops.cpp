// Sequence operations the ET and MIMO drivers run alike.
#include <cstring>

#include "drivers/box/CRuvOr_BoxBase.h"
#include "drivers/box/trigger_level.h"

namespace RuvOr {

namespace {

constexpr int kSeqDataMinSize = 10240;
constexpr double kTxIdleVsgDbm = -85.0;

bool TxOrRx(const ET_HwControl& hw) {
    return hw.seqType == kEtSeqTx || hw.seqType == kEtSeqRx;
}

bool StepInSequence(const ET_HwControl& hw, unsigned step) {
    return step >= 1 && step <= static_cast<unsigned>(hw.stepCount);
}

}  // namespace

const ET_StepResult* CRuvOr_BoxBase::ResultOfStep(unsigned step, const void* out) {
    if (!Connected()) return nullptr;
    if (out == nullptr) {
        Record(RUVOR_ERROR_NULL_POINTER);
        return nullptr;
    }
    if (!StepInSequence(hw, step)) {
        Record(RUVOR_ERROR_INVALID_ARGUMENT);
        return nullptr;
    }
    return &hw.results[step - 1];
}

int CRuvOr_BoxBase::SeqReset() {
    if (!Connected()) return errorCode;
    if (hw.channel.tester == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    hw.channel.FailuresClear();
    hw.memo.Forget();
    hw.ResetCommands();
    return RecordWatched(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::SeqCreate(unsigned* created, unsigned seqType) {
    if (created == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    *created = 0;
    if (seqType >= RUVOR_SEQ_TYPE_LIMIT)
        return ErrorSet(RUVOR_ERROR_INVALID_ARGUMENT, msg::kSeqTypeInvalid);
    if (!Connected()) return errorCode;
    hw.SeqStateReset();
    // Type 3: a receive sequence whose steps carry no port mask.
    if (seqType == 3) {
        hw.portMaskInSteps = 0;
        seqType = kEtSeqRx;
    }
    hw.seqType = static_cast<int>(seqType);
    Record(RUVOR_SUCCESS);
    *created = 1;
    return RUVOR_SUCCESS;
}

int CRuvOr_BoxBase::SeqDelete(unsigned) {
    if (!Connected()) return errorCode;
    hw.SeqStateReset();
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::SeqDownload() {
    if (!Connected()) return errorCode;
    if (!TxOrRx(hw)) return Record(RUVOR_SUCCESS);
    return Record(hw.StepTableDownload());
}

int CRuvOr_BoxBase::SeqEnter(unsigned) {
    if (!Connected()) return errorCode;
    if (TxOrRx(hw)) {
        if (hw.channel.tester == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
        hw.channel.FailuresClear();
        if (hw.seqType == kEtSeqTx)
            hw.TxModeEnter();
        else
            hw.RxModeEnter();
        // Entered only when the instrument took every mode command.
        if (hw.channel.Failure() != RUVOR_SUCCESS) return RecordWatched(RUVOR_SUCCESS);
        hw.seqEntered = 1;
    }
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::SeqExit(unsigned) {
    if (!Connected()) return errorCode;
    hw.channel.FailuresClear();
    hw.memo.Forget();
    hw.PdRegSet(0, kPdOff);
    hw.RxSideModeOff();
    hw.TxSideModeOff();
    // Left whatever the instrument answered: a later enter sends every mode
    // command again, and the code tells that the exit was not clean.
    hw.seqEntered = 0;
    return RecordWatched(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::SeqEnteredGet(unsigned) {
    if (!Connected()) return 0;
    Record(RUVOR_SUCCESS);
    return hw.seqEntered;
}

int CRuvOr_BoxBase::SeqRunningGet(unsigned) {
    if (!Connected()) return 0;
    Record(RUVOR_SUCCESS);
    return hw.seqRunning;
}

int CRuvOr_BoxBase::SeqDualHeadTestPortSet(unsigned, int port) {
    if (!Connected()) return errorCode;
    if (port != HXV_PORT_LEFT && port != HXV_PORT_RIGHT)
        return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    duvedHndl* tester = hw.channel.tester;
    DuvedVsaPort* vsa = VsaPort();
    DuvedVsgPort* vsg = VsgPort();
    if (vsa == nullptr || vsg == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    if (hw.seqType == kEtSeqRx) {
        vsa->port = HXV_PORT_RIGHT;
        vsg->port = port;
    } else if (hw.seqType == kEtSeqTx) {
        vsa->port = port;
        vsg->port = port == HXV_PORT_LEFT ? HXV_PORT_RIGHT : HXV_PORT_LEFT;
        vsg->rfGainDb = kTxIdleVsgDbm;
    } else {
        return Record(RUVOR_SUCCESS);
    }
    vsa->enabled = 1;
    vsg->enabled = 1;
    // Refused: the tester ports are not where the sequence needs them.
    if (tester->SetTxRx() != 0) return Record(RUVOR_ERROR_INSTRUMENT);
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::SeqTriggerLevelSet(unsigned, int port, double triggerLevelDbm) {
    unsigned ch = 0;
    if (!PortCheck(port, &ch)) return errorCode;
    if (!Connected()) return errorCode;
    // A NaN or infinite level would make a DAC voltage nobody can set; the
    // channel refuses it (-100) and the watch reports a refused DAC command.
    hw.channel.FailuresClear();
    const double freqMHz = hw.SeqFreqMHz();
    BoxSettingsMemo::Trigger& held = hw.memo.trigger[ch];
    // The same computation from the same inputs gives the voltage the DAC
    // already holds.
    if (hw.memo.on && held.known && held.freqMHz == freqMHz && held.levelDbm == triggerLevelDbm &&
        held.levelMinBefore == hw.triggerLevelMin) {
        hw.triggerLevelMin = held.levelMinAfter;
        return Record(RUVOR_SUCCESS);
    }
    const double levelMinBefore = hw.triggerLevelMin;
    const int rc = RecordWatched(TriggerLevelApply(
        hw.channel, hw.z21Cal, hw.pdId, hw.triggerLevelMin, ch, freqMHz, triggerLevelDbm));
    held = BoxSettingsMemo::Trigger{};
    if (hw.memo.on && rc == RUVOR_SUCCESS)
        held = {true, freqMHz, triggerLevelDbm, levelMinBefore, hw.triggerLevelMin};
    return rc;
}

int CRuvOr_BoxBase::SeqSettingsMemoSet(int on) {
    if (on == 0) {
        hw.memo = BoxSettingsMemo{};
    } else {
        hw.memo.on = true;
    }
    return RUVOR_SUCCESS;
}

int CRuvOr_BoxBase::SeqStart(unsigned) {
    if (!Connected()) return errorCode;
    if (TxOrRx(hw)) {
        hw.channel.FailuresClear();
        hw.PdRegSet(0, kPdRunning);
        // Running only when the detector took the start.
        if (hw.channel.Failure() != RUVOR_SUCCESS) return RecordWatched(RUVOR_SUCCESS);
        hw.seqRunning = 1;
    }
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::SeqStop(unsigned) {
    if (!Connected()) return errorCode;
    hw.channel.FailuresClear();
    if (TxOrRx(hw)) hw.SeqStopCommands();
    return RecordWatched(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::SeqStepCountGet(unsigned, unsigned* count) {
    if (!Connected()) return errorCode;
    if (count == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    *count = static_cast<unsigned>(hw.stepCount);
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::SeqTotalCaptureTimeGet(unsigned, unsigned* totalUs) {
    if (!Connected()) return errorCode;
    if (totalUs == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    // The sum of up to 256 32-bit products can pass what the output holds;
    // converting such a double would be undefined, so it is held at the top.
    constexpr double kMaxTotalUs = 4294967295.0;
    *totalUs = hw.totalCaptureTime >= kMaxTotalUs ? 4294967295u
                                                  : static_cast<unsigned>(hw.totalCaptureTime);
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::SeqResultSentGet(unsigned, unsigned step, unsigned* count) {
    const ET_StepResult* r = ResultOfStep(step, count);
    if (r == nullptr) return errorCode;
    *count = EtResultSent(*r);
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::SeqResultReceivedGet(unsigned, unsigned step, unsigned* count) {
    const ET_StepResult* r = ResultOfStep(step, count);
    if (r == nullptr) return errorCode;
    *count = EtResultReceived(*r);
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::SeqResultPowerGet(unsigned, unsigned step, double* level1, double* level2) {
    const bool outputs = level1 != nullptr && level2 != nullptr;
    const ET_StepResult* r = ResultOfStep(step, outputs ? level1 : nullptr);
    if (r == nullptr) return errorCode;
    // Hundredths of a dB.
    *level1 = EtResultLevel1(*r) / 100000000.0 * 1000000.0;
    *level2 = EtResultLevel2(*r) / 100000000.0 * 1000000.0;
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::SeqResultPortGet(unsigned, unsigned step, int port, unsigned* value) {
    unsigned ch = 0;
    if (!PortCheck(port, &ch)) return errorCode;
    const ET_StepResult* r = ResultOfStep(step, value);
    if (r == nullptr) return errorCode;
    *value = EtResultPortValue(*r, ch);
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::SeqDataGet(unsigned, void* buffer, int bufferSize) {
    // These two leave the previous error in place.
    if (buffer == nullptr) return RUVOR_ERROR_NULL_POINTER;
    if (bufferSize < kSeqDataMinSize) return RUVOR_ERROR_INVALID_ARGUMENT;
    if (!Connected()) return errorCode;
    std::memset(buffer, 0, static_cast<size_t>(bufferSize));
    if (TxOrRx(hw)) std::memcpy(buffer, hw.steps, sizeof(hw.steps));
    return Record(RUVOR_SUCCESS);
}

}  // namespace RuvOr
