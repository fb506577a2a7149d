// Initiation and finish of a TX capture sequence. Every switch call and
// tester operation is checked: an initiation that fails arms nothing more,
// removes the sequence it made and returns the first failure's code; a
// finish runs all of its steps and returns the first failure's code.
#include "procedures/tx/tx_capture.h"

#include "DIzevIzi.h"
#include "channel/CommandChannel.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "frame/library_timer.h"
#include "frame/model_limits.h"
#include "procedures/rx/sweep_steps.h"
#include "procedures/tx/capture_scaling.h"
#include "procedures/tx/tx_state.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {

using namespace RuvOr;

namespace {

constexpr unsigned kTxSeq = 1;  // the value the TX sequence is deleted and stopped by
constexpr unsigned kTxStepGapUs = 4;
constexpr double kEtVsgLevelDbm = -30.0;
constexpr int kEtVsaTriggerType = 2;
constexpr int kSyncReplySize = 2048;

// One sync send, its status taken as the command channel takes it: an
// error text with status 0 is a refusal too.
int SyncSend(duvedHndl& tester, const char* command) {
    char reply[kSyncReplySize] = {};
    const int status = tester.MiscReqParm(command, reply, kSyncReplySize, nullptr, 1);
    reply[kSyncReplySize - 1] = '\0';
    return CommandChannel::ReplyStatus(status, reply);
}

// Both sends of a sync phase: the mode command, then the arm; 5 when the
// instrument refuses either (the arm is not sent after a refused mode).
int SendSyncMode(duvedHndl& tester, const char* modeCommand) {
    if (SyncSend(tester, modeCommand) != 0) return HXEXT_ERROR_TESTER_SETTINGS;
    return SettingsApplied(SyncSend(tester, "SYS_RUN_ARM"));
}

// The instrument stays in sequence mode: enter and reset are left out.
bool Kept() {
    return State().keepSeqMode && State().txSeqEntered;
}

// On the ET model the VSG takes the port opposite the VSA, at a fixed level.
int MoveVsgToOtherPort(duvedHndl& tester, int txPort) {
    DuvedVsgPort& vsg = VsgPort(tester);
    vsg.port = txPort == HXV_PORT_LEFT ? HXV_PORT_RIGHT : HXV_PORT_LEFT;
    vsg.rfGainDb = kEtVsgLevelDbm;
    vsg.enabled = 1;
    tester.vsaSettings->triggerType = kEtVsaTriggerType;
    return SettingsApplied(tester.SetTxRx());
}

// Creates a sequence of `type` where the TX sequence was: the switch's
// code, or -104 when it reports success but makes no sequence.
int CreateInItsPlace(int h, unsigned type) {
    unsigned other = 0;
    const int created = RuvOr_SeqCreate(h, &other, type);
    if (created != 0) return created;
    return other == 0 ? RUVOR_ERROR_CREATE_FAILED : RUVOR_SUCCESS;
}

// Deletes the TX sequence and creates one of `type` in its place.
void RecreateSequence(int h, unsigned type) {
    Require(RuvOr_SeqDelete(h, kTxSeq));
    Require(CreateInItsPlace(h, type));
}

// Adds every step; 14 when one is refused or gets no identifier.
void AddSteps(int h, unsigned seq, const TxSequenceTables& t, duvedHndl& tester, unsigned* stepId) {
    for (int i = 0; i < t.txStepCount; ++i) {
        const int freqMHz = WholeMHz(tester.vsaSettings->rfFreqHz);
        const int rc = RuvOr_SeqStepAddTx(
            h, seq, &stepId[i], t.txPort, static_cast<unsigned>(t.txStepControl[i]),
            static_cast<unsigned>(t.txCaptureCount[i]), static_cast<unsigned>(t.txCaptureTime[i]),
            static_cast<unsigned>(t.txGainCode[i]), freqMHz, kTxStepGapUs, t.txTriggerLevel,
            t.txPowerLevel[i]);
        if (rc != 0 || stepId[i] == 0) Fail(HXEXT_ERROR_STEP_ADD);
    }
}

// Everything after the sequence exists, up to its start; a failure throws
// its code. `entered` tells the clean-up that the sequence mode was entered.
void ArmAndStart(duvedHndl& tester, unsigned seq, bool& entered) {
    LibraryState& st = State();
    TxSequenceTables& t = TxTables();
    const int h = st.mpsHandle;
    if (CurrentModel().does.dualHead) {
        TimedPhase("RuvOr_SeqDualHeadTestPortSet",
                   [&] { Require(RuvOr_SeqDualHeadTestPortSet(h, seq, t.txPort)); });
    }
    tester.vsaSettings->vsaPort->port = t.txPort;

    unsigned stepId[kTxMaxSteps] = {};
    AddSteps(h, seq, t, tester, stepId);
    unsigned totalUs = 0;
    unsigned count = 0;
    Require(RuvOr_SeqTotalCaptureTimeGet(h, seq, &totalUs));
    Require(RuvOr_SeqStepCountGet(h, seq, &count));
    tester.vsaSettings->samplingTimeSec = totalUs * 0.000001;
    Require(SettingsApplied(tester.SetTxRx()));

    TimedPhase("RuvOr_SeqLoad TX", [&] { Require(RuvOr_SeqLoad(h, seq)); });
    TimedPhase("RuvOr_SeqStepGainOffsetGet TX", [&] {
        for (int i = 0; i < t.txStepCount; ++i) {
            Require(RuvOr_SeqStepGainOffsetGet(h, seq, stepId[i], t.txPort, &t.txGainOffset[i]));
        }
    });
    if (st.dbgVsaSeqInVsgSeq == 0) {
        TimedPhase("RuvOr_SeqTriggerLevelSet TX",
                   [&] { Require(RuvOr_SeqTriggerLevelSet(h, seq, t.txPort, t.txTriggerLevel)); });
    }
    if (st.dbgLoopback) Require(RuvOr_LoopbackEnable(h));
    if (!Kept()) {
        TimedPhase("RuvOr_SeqEnter TX", [&] { Require(RuvOr_SeqEnter(h, seq)); });
        st.txSeqEntered = true;
        entered = true;
    }
    TimedPhase("ContCapture HXV_DC_NON_BLOCKING", [&] {
        if (tester.ContCapture(HXV_DC_NON_BLOCKING, 1) != 0) Fail(HXEXT_ERROR_CAPTURE);
    });
    TimedPhase("L2_RX_MODE_SYNC=3", [&] { Require(SendSyncMode(tester, "L2_RX_MODE_SYNC=3")); });
    TimedPhase("RuvOr_SeqStart TX", [&] { Require(RuvOr_SeqStart(h, seq)); });
    if (st.dbgVsaSeqInVsgSeq != 0) {
        TimedPhase("RuvOr_SeqDelete for recreating TX", [&] { RecreateSequence(h, RUVOR_SEQ_RX); });
    }
}

}  // namespace

int InitiateCapture() {
    LibraryState& st = State();
    if (st.txCaptureActive) return HXEXT_ERROR_CAPTURE_ACTIVE;
    if (st.tester == nullptr) return HXEXT_ERROR_NO_TESTER;
    if (TxTables().txBuildRefused) return HXEXT_ERROR_NOT_BUILT;
    duvedHndl& tester = *st.tester;
    const int h = st.mpsHandle;

    if (CurrentModel().does.dualHead) {
        const int moved = MoveVsgToOtherPort(tester, TxTables().txPort);
        if (moved != HXEXT_SUCCESS) return moved;
    }
    // Only makes room for the new sequence: there may be none to delete.
    if (st.dbgVsaSeqInVsgSeq != 0) (void)RuvOr_SeqDelete(h, kTxSeq);
    unsigned seq = 0;
    const int created = RuvOr_SeqCreate(h, &seq, RUVOR_SEQ_TX);
    if (created != 0) return created;
    if (seq == 0) return RUVOR_ERROR_CREATE_FAILED;

    bool entered = false;
    try {
        ArmAndStart(tester, seq, entered);
    } catch (const ProcedureFailure& failure) {
        // Nothing stays armed after a failure: the sequence goes, and the
        // mode entered here is left. Their own results are not returned, as
        // the caller is told the failure that came first.
        (void)RuvOr_SeqDelete(h, seq);
        if (entered) {
            (void)RuvOr_SeqReset(h);
            st.txSeqEntered = false;
        }
        return failure.code;
    }
    st.txCaptureActive = true;
    return HXEXT_SUCCESS;
}

namespace {

// Deletes the TX sequence and creates one of `type`, each call timed.
void RecreateSequenceTimed(int h, unsigned type, FirstFailure& result) {
    TimedPhase("RuvOr_SeqDelete for recreating RX",
               [&] { result.Note(RuvOr_SeqDelete(h, kTxSeq)); });
    TimedPhase("RuvOr_SeqCreate for recreating RX",
               [&] { result.Note(CreateInItsPlace(h, type)); });
}

}  // namespace

int FinishCapture() {
    LibraryState& st = State();
    if (!st.txCaptureActive) return HXEXT_ERROR_NO_CAPTURE;
    if (st.tester == nullptr) return HXEXT_ERROR_NO_TESTER;
    duvedHndl& tester = *st.tester;
    const int h = st.mpsHandle;

    FirstFailure result;
    TimedPhase("ContCapture HXV_DC_WAIT_FOR_TRIGGER", [&] {
        if (tester.ContCapture(HXV_DC_WAIT_FOR_TRIGGER, 1) != 0) result.Note(HXEXT_ERROR_CAPTURE);
    });
    // Samples that are no numbers are no capture of the steps.
    if (!SamplesFinite(tester.captureData)) result.Note(HXEXT_ERROR_CAPTURE);
    if (st.dbgVsaSeqInVsgSeq != 0) RecreateSequenceTimed(h, RUVOR_SEQ_TX, result);
    TimedPhase("L2_RX_MODE_SYNC=0",
               [&] { result.Note(SendSyncMode(tester, "L2_RX_MODE_SYNC=0")); });
    TimedPhase("RuvOr_SeqStop TX", [&] { result.Note(RuvOr_SeqStop(h, kTxSeq)); });
    if (!Kept()) TimedPhase("RuvOr_SeqReset TX", [&] { result.Note(RuvOr_SeqReset(h)); });
    if (st.dbgVsaSeqInVsgSeq != 0) RecreateSequenceTimed(h, RUVOR_SEQ_RX, result);
    st.txCaptureActive = false;
    return result.Code();
}

}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsInitiateCapture(void) {
    return dizevizi::ExceptionBarrier([] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        return dizevizi::InitiateCapture();
    });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsFinishCapture(void) {
    return dizevizi::ExceptionBarrier([] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        return dizevizi::FinishCapture();
    });
}
