// Sequence operations of the PB driver apart from the step adds: create,
// load, enter, run, stop and the result getters.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "drivers/pb/CRuvOr_PB.h"

namespace RuvOr {

namespace {

constexpr double kLowestTriggerLevelDb = -35.0;
constexpr int kSeqDataMinBytes = 10240;
// Result levels come in units of 12.5/1000, converted as level * 12.5 / 1000
// (0.0125 has no exact double; multiplying by it can be off by an ulp).
double ResultLevelDbm(unsigned raw) {
    return raw * 12.5 / 1000.0;
}
constexpr const char* kPowerTooHigh =
    "\nWARNING: Tester Output Power too high, output power may not accurate!\n";

}  // namespace

int CRuvOr_PB::SeqReset() {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    duvedHndl* t = hw.channel.tester;
    if (t == nullptr || t->vsaSettings == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    hw.channel.FailuresClear();
    t->vsaSettings->triggerType = PB_TRIGGER_FREE;
    hw.channel.TesterResultNote(t->SetRx());
    hw.VsaSeqRun(false);
    // The read-back here is of no sequence the caller asked results of: only
    // a refused command counts, and the failure watch has that already.
    hw.VsgSeqRun(false);
    hw.SeqModeLeave();
    hw.SeqStateReset();
    t->vsaSettings->triggerType = PB_TRIGGER_SEQUENCE;
    hw.channel.TesterResultNote(t->SetRx());
    return Record(hw.channel.Failure());
}

int CRuvOr_PB::SeqCreate(unsigned* seq, unsigned seqType) {
    if (seq != nullptr) *seq = 0;
    if (seqType >= RUVOR_SEQ_TYPE_LIMIT)
        return ErrorSet(RUVOR_ERROR_INVALID_ARGUMENT, msg::kSeqTypeInvalid);
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    hw.SeqStateReset();
    // Type 3 is a receive sequence that differs only in what the callers pass.
    hw.seqType = seqType == 3 ? PB_SEQ_RX : static_cast<int>(seqType);
    if (seq != nullptr) *seq = 1;
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::SeqDelete(unsigned) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    hw.SeqStateReset();
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::SeqLoad(unsigned) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    int invalidStep = 0;
    int levelRc = RUVOR_SUCCESS;
    const int fetched = hw.MwPwrRegTblFetch(&invalidStep);
    if (fetched != RUVOR_SUCCESS && fetched != RUVOR_ERROR_MW_TABLE) return Record(fetched);
    if (fetched == RUVOR_ERROR_MW_TABLE) {
        // Some step cannot be regulated: warn, but play the sequence anyway.
        std::fputs(kPowerTooHigh, stdout);
        hw.channel.LogPrint("%s", kPowerTooHigh);
    }
    if (hw.seqType == PB_SEQ_TX) {
        DuvedVsaPort* vsa = VsaPort();
        if (vsa == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
        hw.channel.LogPrint("\nSetting VSA to MwPwrRegTbl_VsaStartPwr: %f\n", hw.vsaStartPwr);
        vsa->rfAmplDb = std::ceil(hw.vsaStartPwr);
        // Refused: the analyser is not at the start level the table needs.
        // The download still goes out as it always did; the code tells.
        levelRc = hw.channel.tester->SetRx() != 0 ? RUVOR_ERROR_INSTRUMENT : RUVOR_SUCCESS;
    }
    // The fetch has refused any other sequence type already.
    const int downloadRc = hw.StepTableDownload();
    return Record(downloadRc != RUVOR_SUCCESS ? downloadRc : levelRc);
}

int CRuvOr_PB::SeqEnter(unsigned) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    if (hw.seqType != PB_SEQ_TX && hw.seqType != PB_SEQ_RX) return RUVOR_SUCCESS;
    hw.channel.FailuresClear();
    const int rc = hw.seqType == PB_SEQ_TX ? hw.VsaSeqArm() : hw.VsgSeqArm();
    if (rc != RUVOR_SUCCESS) return Record(rc);
    // Entered only when the instrument took every mode command.
    if (hw.channel.Failure() != RUVOR_SUCCESS) hw.seqEntered = 0;
    return Record(hw.channel.Failure());
}

int CRuvOr_PB::SeqExit(unsigned) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    hw.channel.FailuresClear();
    hw.SeqModeLeave();
    // Left whatever the instrument answered: a later enter sends every mode
    // command again, and the code tells that the exit was not clean.
    hw.seqEntered = 0;
    return Record(hw.channel.Failure());
}

int CRuvOr_PB::SeqEnteredGet(unsigned) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return 0;
    return hw.seqEntered;
}

int CRuvOr_PB::SeqRunningGet(unsigned) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return 0;
    return hw.seqRunning;
}

int CRuvOr_PB::SeqDualHeadTestPortSet(unsigned, int port) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    hw.channel.FailuresClear();
    const int rc = hw.TestPortSelect(port);
    return Record(rc != RUVOR_SUCCESS ? rc : hw.channel.Failure());
}

int CRuvOr_PB::SeqTriggerLevelSet(unsigned, int port, double triggerLevelDbm) {
    if (PortAndConnectionCheck(port) != RUVOR_SUCCESS) return errorCode;
    duvedHndl* t = hw.channel.tester;
    DuvedVsaPort* vsa = VsaPort();
    if (vsa == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    if (hw.seqFreqHz / 1000000.0 < 1.0) return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    // No analyser trigger can be set from it; the tester is left alone.
    if (!std::isfinite(triggerLevelDbm)) return Record(RUVOR_ERROR_INVALID_ARGUMENT);

    // The trigger is relative to the analyser's reference level, with a floor.
    double relativeDb = triggerLevelDbm - vsa->rfAmplDb;
    if (relativeDb < kLowestTriggerLevelDb) {
        hw.channel.LogPrint("\nLowest triggerLevelDb reached, set triggerLevelDb: %0.2f dB",
                            kLowestTriggerLevelDb);
        relativeDb = kLowestTriggerLevelDb;
    }
    t->vsaSettings->triggerLevelDb = relativeDb;
    const bool refused = t->SetRx() != 0;
    if (refused)
        std::printf("SetRx returned error: %.*s\n", static_cast<int>(sizeof t->lastErrorText),
                    t->lastErrorText);
    hw.channel.LogPrint(
        "\nSet VSA to triggerLevelDb %0.2f dB (for current rfAmplDb %0.2f dB based on "
        "trigLevel_dBm %0.2f dBm).\n",
        t->vsaSettings->triggerLevelDb, vsa->rfAmplDb, triggerLevelDbm);
    // The analyser would trigger at a level nobody set.
    return Record(refused ? RUVOR_ERROR_INSTRUMENT : RUVOR_SUCCESS);
}

int CRuvOr_PB::SeqStart(unsigned) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    hw.channel.FailuresClear();
    if (hw.seqType == PB_SEQ_TX) hw.VsaSeqRun(true);
    if (hw.seqType == PB_SEQ_RX) hw.VsgSeqRun(true);
    // Running only when the instrument took the start.
    if (hw.channel.Failure() != RUVOR_SUCCESS) hw.seqRunning = 0;
    return Record(hw.channel.Failure());
}

int CRuvOr_PB::SeqStop(unsigned) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    hw.channel.FailuresClear();
    if (hw.seqType == PB_SEQ_TX) hw.VsaSeqRun(false);
    if (hw.seqType == PB_SEQ_RX) hw.channel.FailureNote(hw.VsgSeqRun(false));
    return Record(hw.channel.Failure());
}

int CRuvOr_PB::SeqStepCountGet(unsigned, unsigned* count) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    if (count != nullptr) *count = static_cast<unsigned>(hw.stepCount);
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::SeqTotalCaptureTimeGet(unsigned, unsigned* totalUs) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    // The total is a sum of 32-bit products; it is cut to 32 bits as well.
    if (totalUs != nullptr)
        *totalUs = static_cast<unsigned>(static_cast<uint64_t>(hw.totalCaptureTime));
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::SeqStepGainOffsetGet(unsigned, unsigned step, int port, double* gainOffsetDb) {
    if (PortAndConnectionCheck(port) != RUVOR_SUCCESS) return errorCode;
    if (hw.seqType != PB_SEQ_TX && hw.seqType != PB_SEQ_RX) return RUVOR_SUCCESS;
    if (step == 0 || step > static_cast<unsigned>(hw.stepCount))
        return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    if (gainOffsetDb != nullptr) *gainOffsetDb = 0.0;
    if (hw.seqType == PB_SEQ_RX) return RUVOR_SUCCESS;
    return Record(hw.PwrTableGainOffset(step, gainOffsetDb));
}

int CRuvOr_PB::SeqStepRegulatedGet(unsigned, unsigned step, int* regulated) {
    if (regulated == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    *regulated = 1;
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    if (hw.seqType != PB_SEQ_TX && hw.seqType != PB_SEQ_RX) return RUVOR_SUCCESS;
    if (step == 0 || step > static_cast<unsigned>(hw.stepCount))
        return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    *regulated = hw.PwrTableStepRegulated(step) ? 1 : 0;
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::ResultFields(unsigned step, PbStepResultFields* fields) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    if (step < 1 || step > static_cast<unsigned>(PB_MAX_STEPS))
        return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    *fields = PbStepResultDecode(hw.results[step - 1]);
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::SeqResultSentGet(unsigned, unsigned step, unsigned* count) {
    PbStepResultFields f;
    if (ResultFields(step, &f) != RUVOR_SUCCESS) return errorCode;
    if (count != nullptr) *count = f.sent;
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::SeqResultReceivedGet(unsigned, unsigned step, unsigned* count) {
    PbStepResultFields f;
    if (ResultFields(step, &f) != RUVOR_SUCCESS) return errorCode;
    if (count != nullptr) *count = f.received;
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::SeqResultPowerGet(unsigned, unsigned step, double* first, double* second) {
    PbStepResultFields f;
    if (ResultFields(step, &f) != RUVOR_SUCCESS) return errorCode;
    if (first != nullptr) *first = ResultLevelDbm(f.level1);
    if (second != nullptr) *second = ResultLevelDbm(f.level2);
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::SeqResultPortGet(unsigned seq, unsigned step, int port, unsigned* value) {
    unsigned channel = 0;
    if (!PortCheck(port, &channel)) return errorCode;
    return SeqResultReceivedGet(seq, step, value);
}

int CRuvOr_PB::SeqDataGet(unsigned, void* buffer, int bufferSize) {
    if (buffer == nullptr) return RUVOR_ERROR_NULL_POINTER;
    if (bufferSize < kSeqDataMinBytes) return RUVOR_ERROR_INVALID_ARGUMENT;
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    std::memset(buffer, 0, static_cast<size_t>(bufferSize));
    if (hw.seqType == PB_SEQ_TX) std::memcpy(buffer, hw.txSteps, sizeof hw.txSteps);
    if (hw.seqType == PB_SEQ_RX) std::memcpy(buffer, hw.rxSteps, sizeof hw.rxSteps);
    return RUVOR_SUCCESS;
}

}  // namespace RuvOr
