#include "ruvor/et/et_sequence_ops.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ruvor/et/trigger_level.h"

namespace RuvOr {

namespace {

constexpr int kSeqDataMinSize = 10240;
constexpr double kRxFallbackStartDbm = -50.0;
constexpr double kTxIdleVsgDbm = -85.0;
constexpr const char* kPowerTooHigh =
    "WARNING: Tester Output Power too high, output power may not accurate!\n";

bool TxOrRx(const ET_HwControl& hw) {
    return hw.seqType == kEtSeqTx || hw.seqType == kEtSeqRx;
}

bool StepInSequence(const ET_HwControl& hw, unsigned step) {
    return step >= 1 && step <= static_cast<unsigned>(hw.stepCount);
}

// Tester start level after the regulation was evaluated; `tooHigh` when some
// step could not be regulated. A refused SetRx/SetTx goes to the failure
// watch: the sequence would play at a level nobody set.
int StartLevelApply(ET_HwControl& hw, bool tooHigh) {
    duvedHndl* tester = hw.channel.tester;
    const double startPwr = hw.pwrReg.StartPwr;
    if (hw.seqType == kEtSeqTx) {
        DuvedVsaPort* vsa = EtVsaPort(tester);
        if (vsa == nullptr) return RUVOR_ERROR_NULL_POINTER;
        hw.channel.LogPrint("\nSetting VSA to PrtPwrRegTbl_StartPwr: %f\n", startPwr);
        vsa->rfAmplDb = std::ceil(startPwr);
        hw.channel.TesterResultNote(tester->SetRx());
        return RUVOR_SUCCESS;
    }
    DuvedVsgPort* vsg = EtVsgPort(tester);
    if (vsg == nullptr) return RUVOR_ERROR_NULL_POINTER;
    if (tooHigh) {
        hw.channel.LogPrint("\nSetting VSG to PrtPwrRegTbl_StartPwr: %f\n", kRxFallbackStartDbm);
        vsg->rfGainDb = kRxFallbackStartDbm;
        hw.channel.TesterResultNote(tester->SetTx());
    }
    hw.channel.LogPrint("\nSetting VSG to PrtPwrRegTbl_StartPwr: %f\n", startPwr);
    vsg->rfGainDb = startPwr;
    hw.channel.TesterResultNote(tester->SetTx());
    return RUVOR_SUCCESS;
}

// Result getters: connected check, a non-null output and a step of the
// sequence; the step's result record or null when a check recorded a failure.
const ET_StepResult* ResultOfStep(CRuvOr& drv, ET_HwControl& hw, unsigned step, const void* out) {
    if (!EtConnectedCheck(drv)) return nullptr;
    if (out == nullptr) {
        EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
        return nullptr;
    }
    if (!StepInSequence(hw, step)) {
        EtRecord(drv, RUVOR_ERROR_INVALID_ARGUMENT);
        return nullptr;
    }
    return &hw.results[step - 1];
}

}  // namespace

int EtSeqReset(CRuvOr& drv, ET_HwControl& hw) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    if (hw.channel.tester == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    hw.channel.FailuresClear();
    hw.ResetCommands();
    return EtRecordWatched(drv, hw, RUVOR_SUCCESS);
}

int EtSeqCreate(CRuvOr& drv, ET_HwControl& hw, unsigned* created, unsigned seqType) {
    if (created == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    *created = 0;
    if (seqType >= RUVOR_SEQ_TYPE_LIMIT)
        return drv.ErrorSet(RUVOR_ERROR_INVALID_ARGUMENT, msg::kSeqTypeInvalid);
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    hw.SeqStateReset();
    // Type 3: a receive sequence whose steps carry no port mask.
    if (seqType == 3) {
        hw.portMaskInSteps = 0;
        seqType = kEtSeqRx;
    }
    hw.seqType = static_cast<int>(seqType);
    EtRecord(drv, RUVOR_SUCCESS);
    *created = 1;
    return RUVOR_SUCCESS;
}

int EtSeqDelete(CRuvOr& drv, ET_HwControl& hw) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    hw.SeqStateReset();
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtSeqLoad(CRuvOr& drv, ET_HwControl& hw) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    int invalidStep = 0;
    const int rc = hw.PrtPwrRegTblEvaluate(&invalidStep);
    if (rc != RUVOR_SUCCESS && rc != RUVOR_ERROR_MW_TABLE) return EtRecord(drv, rc);
    const bool tooHigh = rc == RUVOR_ERROR_MW_TABLE;
    if (tooHigh) {
        std::fputs(kPowerTooHigh, stdout);
        hw.channel.LogPrint("\n%s", kPowerTooHigh);
    }
    // The regulation's own refusals are the warning above (steps that
    // cannot be regulated); the watch covers the start level only.
    hw.channel.FailuresClear();
    const int levelRc = StartLevelApply(hw, tooHigh);
    if (levelRc != RUVOR_SUCCESS) return EtRecord(drv, levelRc);
    // A refused start level still lets the download go out as it always
    // did; the load then reports the refusal unless the download failed.
    const int levelRefused = hw.channel.Failure();
    const int downloadRc = hw.StepTableDownload();
    return EtRecord(drv, downloadRc != RUVOR_SUCCESS ? downloadRc : levelRefused);
}

int EtSeqDownload(CRuvOr& drv, ET_HwControl& hw) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    if (!TxOrRx(hw)) return EtRecord(drv, RUVOR_SUCCESS);
    return EtRecord(drv, hw.StepTableDownload());
}

int EtSeqEnter(CRuvOr& drv, ET_HwControl& hw) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    if (TxOrRx(hw)) {
        if (hw.channel.tester == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
        hw.channel.FailuresClear();
        if (hw.seqType == kEtSeqTx)
            hw.TxModeEnter();
        else
            hw.RxModeEnter();
        // Entered only when the instrument took every mode command.
        if (hw.channel.Failure() != RUVOR_SUCCESS) return EtRecordWatched(drv, hw, RUVOR_SUCCESS);
        hw.seqEntered = 1;
    }
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtSeqExit(CRuvOr& drv, ET_HwControl& hw) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    hw.channel.FailuresClear();
    hw.PdRegSet(0, kPdOff);
    hw.RxSideModeOff();
    hw.TxSideModeOff();
    // Left whatever the instrument answered: a later enter sends every mode
    // command again, and the code tells that the exit was not clean.
    hw.seqEntered = 0;
    return EtRecordWatched(drv, hw, RUVOR_SUCCESS);
}

int EtSeqEnteredGet(CRuvOr& drv, ET_HwControl& hw) {
    if (!EtConnectedCheck(drv)) return 0;
    EtRecord(drv, RUVOR_SUCCESS);
    return hw.seqEntered;
}

int EtSeqRunningGet(CRuvOr& drv, ET_HwControl& hw) {
    if (!EtConnectedCheck(drv)) return 0;
    EtRecord(drv, RUVOR_SUCCESS);
    return hw.seqRunning;
}

int EtSeqDualHeadTestPortSet(CRuvOr& drv, ET_HwControl& hw, int port) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    if (port != HXV_PORT_LEFT && port != HXV_PORT_RIGHT)
        return EtRecord(drv, RUVOR_ERROR_INVALID_ARGUMENT);
    duvedHndl* tester = hw.channel.tester;
    DuvedVsaPort* vsa = EtVsaPort(tester);
    DuvedVsgPort* vsg = EtVsgPort(tester);
    if (vsa == nullptr || vsg == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    if (hw.seqType == kEtSeqRx) {
        vsa->port = HXV_PORT_RIGHT;
        vsg->port = port;
    } else if (hw.seqType == kEtSeqTx) {
        vsa->port = port;
        vsg->port = port == HXV_PORT_LEFT ? HXV_PORT_RIGHT : HXV_PORT_LEFT;
        vsg->rfGainDb = kTxIdleVsgDbm;
    } else {
        return EtRecord(drv, RUVOR_SUCCESS);
    }
    vsa->enabled = 1;
    vsg->enabled = 1;
    // Refused: the tester ports are not where the sequence needs them.
    if (tester->SetTxRx() != 0) return EtRecord(drv, RUVOR_ERROR_INSTRUMENT);
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtSeqTriggerLevelSet(CRuvOr& drv, ET_HwControl& hw, int port, double triggerLevelDbm,
                         const char* portText) {
    unsigned ch = 0;
    if (!EtPortCheck(drv, port, portText, &ch)) return drv.errorCode;
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    // A NaN or infinite level would make a DAC voltage nobody can set; the
    // channel refuses it (-100) and the watch reports a refused DAC command.
    hw.channel.FailuresClear();
    return EtRecordWatched(drv, hw,
                           TriggerLevelApply(hw.channel, hw.z21Cal, hw.pdId, hw.triggerLevelMin, ch,
                                             hw.SeqFreqMHz(), triggerLevelDbm));
}

int EtSeqStart(CRuvOr& drv, ET_HwControl& hw) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    if (TxOrRx(hw)) {
        hw.channel.FailuresClear();
        hw.PdRegSet(0, kPdRunning);
        // Running only when the detector took the start.
        if (hw.channel.Failure() != RUVOR_SUCCESS) return EtRecordWatched(drv, hw, RUVOR_SUCCESS);
        hw.seqRunning = 1;
    }
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtSeqStop(CRuvOr& drv, ET_HwControl& hw) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    hw.channel.FailuresClear();
    if (TxOrRx(hw)) hw.SeqStopCommands();
    return EtRecordWatched(drv, hw, RUVOR_SUCCESS);
}

int EtSeqStepCountGet(CRuvOr& drv, ET_HwControl& hw, unsigned* count) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    if (count == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    *count = static_cast<unsigned>(hw.stepCount);
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtSeqTotalCaptureTimeGet(CRuvOr& drv, ET_HwControl& hw, unsigned* totalUs) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    if (totalUs == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    // The sum of up to 256 32-bit products can pass what the output holds;
    // converting such a double would be undefined, so it is held at the top.
    constexpr double kMaxTotalUs = 4294967295.0;
    *totalUs = hw.totalCaptureTime >= kMaxTotalUs ? 4294967295u
                                                  : static_cast<unsigned>(hw.totalCaptureTime);
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtSeqResultSentGet(CRuvOr& drv, ET_HwControl& hw, unsigned step, unsigned* count) {
    const ET_StepResult* r = ResultOfStep(drv, hw, step, count);
    if (r == nullptr) return drv.errorCode;
    *count = EtResultSent(*r);
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtSeqResultReceivedGet(CRuvOr& drv, ET_HwControl& hw, unsigned step, unsigned* count) {
    const ET_StepResult* r = ResultOfStep(drv, hw, step, count);
    if (r == nullptr) return drv.errorCode;
    *count = EtResultReceived(*r);
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtSeqResultPowerGet(CRuvOr& drv, ET_HwControl& hw, unsigned step, double* level1,
                        double* level2) {
    const bool outputs = level1 != nullptr && level2 != nullptr;
    const ET_StepResult* r = ResultOfStep(drv, hw, step, outputs ? level1 : nullptr);
    if (r == nullptr) return drv.errorCode;
    // Hundredths of a dB.
    *level1 = EtResultLevel1(*r) / 100000000.0 * 1000000.0;
    *level2 = EtResultLevel2(*r) / 100000000.0 * 1000000.0;
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtSeqResultPortGet(CRuvOr& drv, ET_HwControl& hw, unsigned step, int port, unsigned* value,
                       const char* portText) {
    unsigned ch = 0;
    if (!EtPortCheck(drv, port, portText, &ch)) return drv.errorCode;
    const ET_StepResult* r = ResultOfStep(drv, hw, step, value);
    if (r == nullptr) return drv.errorCode;
    *value = EtResultPortValue(*r, ch);
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtSeqDataGet(CRuvOr& drv, ET_HwControl& hw, void* buffer, int bufferSize) {
    // These two leave the previous error in place.
    if (buffer == nullptr) return RUVOR_ERROR_NULL_POINTER;
    if (bufferSize < kSeqDataMinSize) return RUVOR_ERROR_INVALID_ARGUMENT;
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    std::memset(buffer, 0, static_cast<size_t>(bufferSize));
    if (TxOrRx(hw)) std::memcpy(buffer, hw.steps, sizeof(hw.steps));
    return EtRecord(drv, RUVOR_SUCCESS);
}

}  // namespace RuvOr
