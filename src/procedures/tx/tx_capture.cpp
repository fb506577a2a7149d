// Initiation and finish of a TX capture sequence. The switch calls' results
// are not looked at: every step runs whatever an earlier one returned, and
// the caller sees a switch failure through the capture data or the switch's
// error state.
#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "frame/library_timer.h"
#include "procedures/rx/sweep_steps.h"
#include "procedures/tx/tx_state.h"
#include "ruvor/ruvor_flat.h"

namespace dizevizi {
namespace {

using namespace RuvOr;

constexpr unsigned kTxSeq = 1;  // the value the TX sequence is deleted and stopped by
constexpr unsigned kTxStepGapUs = 4;
constexpr double kEtVsgLevelDbm = -30.0;
constexpr int kEtVsaTriggerType = 2;
constexpr int kSyncReplySize = 2048;

// Both sends of a sync phase: the mode command, then the arm.
void SendSyncMode(duvedHndl& tester, const char* modeCommand) {
    char reply[kSyncReplySize] = {};
    tester.MiscReqParm(modeCommand, reply, kSyncReplySize, nullptr, 1);
    tester.MiscReqParm("SYS_RUN_ARM", reply, kSyncReplySize, nullptr, 1);
}

// The instrument stays in sequence mode: enter and reset are left out.
bool Kept() {
    return State().keepSeqMode && State().txSeqEntered;
}

// On the ET model the VSG takes the port opposite the VSA, at a fixed level.
void MoveVsgToOtherPort(duvedHndl& tester, int txPort) {
    DuvedVsgPort& vsg = VsgPort(tester);
    vsg.port = txPort == HXV_PORT_LEFT ? HXV_PORT_RIGHT : HXV_PORT_LEFT;
    vsg.rfGainDb = kEtVsgLevelDbm;
    vsg.enabled = 1;
    tester.vsaSettings->triggerType = kEtVsaTriggerType;
    tester.SetTxRx();
}

// Deletes the TX sequence and creates one of `type` in its place.
void RecreateSequence(int h, unsigned type) {
    RuvOr_SeqDelete(h, kTxSeq);
    unsigned other = 0;
    RuvOr_SeqCreate(h, &other, type);
}

void AddSteps(int h, unsigned seq, const TxSequenceTables& t, duvedHndl& tester, unsigned* stepId) {
    for (int i = 0; i < t.txStepCount; ++i) {
        const int freqMHz = WholeMHz(tester.vsaSettings->rfFreqHz);
        RuvOr_SeqStepAddTx(h, seq, &stepId[i], t.txPort, static_cast<unsigned>(t.txStepControl[i]),
                           static_cast<unsigned>(t.txCaptureCount[i]),
                           static_cast<unsigned>(t.txCaptureTime[i]),
                           static_cast<unsigned>(t.txGainCode[i]), freqMHz, kTxStepGapUs,
                           t.txTriggerLevel, t.txPowerLevel[i]);
    }
}

int InitiateCapture() {
    LibraryState& st = State();
    if (st.txCaptureActive) return HXEXT_ERROR_CAPTURE_ACTIVE;
    if (st.tester == nullptr) return HXEXT_ERROR_NO_TESTER;
    duvedHndl& tester = *st.tester;
    TxSequenceTables& t = TxTables();
    const int h = st.mpsHandle;
    const bool et = st.modelType == MODEL_ET;

    if (et) MoveVsgToOtherPort(tester, t.txPort);
    if (st.dbgVsaSeqInVsgSeq != 0) RuvOr_SeqDelete(h, kTxSeq);
    unsigned seq = 0;
    RuvOr_SeqCreate(h, &seq, RUVOR_SEQ_TX);
    if (et) {
        TimedPhase("RuvOr_SeqDualHeadTestPortSet",
                   [&] { RuvOr_SeqDualHeadTestPortSet(h, seq, t.txPort); });
    }
    tester.vsaSettings->vsaPort->port = t.txPort;

    unsigned stepId[kTxMaxSteps] = {};
    AddSteps(h, seq, t, tester, stepId);
    unsigned totalUs = 0;
    unsigned count = 0;
    RuvOr_SeqTotalCaptureTimeGet(h, seq, &totalUs);
    RuvOr_SeqStepCountGet(h, seq, &count);
    tester.vsaSettings->samplingTimeSec = totalUs * 0.000001;
    tester.SetTxRx();

    TimedPhase("RuvOr_SeqLoad TX", [&] { RuvOr_SeqLoad(h, seq); });
    TimedPhase("RuvOr_SeqStepGainOffsetGet TX", [&] {
        for (int i = 0; i < t.txStepCount; ++i) {
            RuvOr_SeqStepGainOffsetGet(h, seq, stepId[i], t.txPort, &t.txGainOffset[i]);
        }
    });
    if (st.dbgVsaSeqInVsgSeq == 0) {
        TimedPhase("RuvOr_SeqTriggerLevelSet TX",
                   [&] { RuvOr_SeqTriggerLevelSet(h, seq, t.txPort, t.txTriggerLevel); });
    }
    if (st.dbgLoopback) RuvOr_LoopbackEnable(h);
    if (!Kept()) {
        TimedPhase("RuvOr_SeqEnter TX", [&] { RuvOr_SeqEnter(h, seq); });
        st.txSeqEntered = true;
    }
    TimedPhase("ContCapture HXV_DC_NON_BLOCKING",
               [&] { tester.ContCapture(HXV_DC_NON_BLOCKING, 1); });
    TimedPhase("L2_RX_MODE_SYNC=3", [&] { SendSyncMode(tester, "L2_RX_MODE_SYNC=3"); });
    TimedPhase("RuvOr_SeqStart TX", [&] { RuvOr_SeqStart(h, seq); });
    if (st.dbgVsaSeqInVsgSeq != 0) {
        TimedPhase("RuvOr_SeqDelete for recreating TX", [&] { RecreateSequence(h, RUVOR_SEQ_RX); });
    }
    st.txCaptureActive = true;
    return HXEXT_SUCCESS;
}

// Deletes the TX sequence and creates one of `type`, each call timed.
void RecreateSequenceTimed(int h, unsigned type) {
    TimedPhase("RuvOr_SeqDelete for recreating RX", [&] { RuvOr_SeqDelete(h, kTxSeq); });
    unsigned other = 0;
    TimedPhase("RuvOr_SeqCreate for recreating RX", [&] { RuvOr_SeqCreate(h, &other, type); });
}

int FinishCapture() {
    LibraryState& st = State();
    if (!st.txCaptureActive) return HXEXT_ERROR_NO_CAPTURE;
    if (st.tester == nullptr) return HXEXT_ERROR_NO_TESTER;
    duvedHndl& tester = *st.tester;
    const int h = st.mpsHandle;

    int result = HXEXT_SUCCESS;
    TimedPhase("ContCapture HXV_DC_WAIT_FOR_TRIGGER", [&] {
        if (tester.ContCapture(HXV_DC_WAIT_FOR_TRIGGER, 1) != 0) result = HXEXT_ERROR_CAPTURE;
    });
    if (st.dbgVsaSeqInVsgSeq != 0) RecreateSequenceTimed(h, RUVOR_SEQ_TX);
    TimedPhase("L2_RX_MODE_SYNC=0", [&] { SendSyncMode(tester, "L2_RX_MODE_SYNC=0"); });
    TimedPhase("RuvOr_SeqStop TX", [&] { RuvOr_SeqStop(h, kTxSeq); });
    if (!Kept()) TimedPhase("RuvOr_SeqReset TX", [&] { RuvOr_SeqReset(h); });
    if (st.dbgVsaSeqInVsgSeq != 0) RecreateSequenceTimed(h, RUVOR_SEQ_RX);
    st.txCaptureActive = false;
    return result;
}

}  // namespace
}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsInitiateCapture(void) {
    return dizevizi::ExceptionBarrier([] { return dizevizi::InitiateCapture(); });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsFinishCapture(void) {
    return dizevizi::ExceptionBarrier([] { return dizevizi::FinishCapture(); });
}
