#include "procedures/rx/sweep_steps.h"

#include <cmath>
#include <limits>

#include "codes/return_codes.h"
#include "frame/library_state.h"
#include "frame/model_limits.h"
#include "os_clock.h"
#include "procedures/rx/sweep_waits.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {

const int kSweepPortIds[kPerPorts] = {RuvOr::RUVOR_PORT_1, RuvOr::RUVOR_PORT_2, RuvOr::RUVOR_PORT_3,
                                      RuvOr::RUVOR_PORT_4};

DuvedVsgPort& VsgPort(duvedHndl& tester) {
    return *tester.vsgSettings->vsgPort;
}

int WholeMHz(double hz) {
    const double mhz = std::trunc(hz / 1e6);
    // Written as a negated comparison so that NaN fails it too; converting NaN, infinity or a
    // value beyond int would be undefined. 2412.7e6 Hz passes and gives 2412.
    if (!(std::fabs(mhz) <= std::numeric_limits<int>::max())) return 0;
    return static_cast<int>(mhz);
}

double PortGain(int p, double attenuation) {
    return PerStore().dutPortPowerLevelOffset[p] - attenuation;
}

double PlanVsgLevel(double maxLevel, double highestOffset) {
    return VsgLevelForTarget(maxLevel + highestOffset);
}

double StartContinuousOutput(duvedHndl& tester, double vsgLevel) {
    DuvedVsgPort& port = VsgPort(tester);
    // Checked before the first write, so a port that is off leaves the tester's settings as they
    // were.
    if (port.port == HXV_PORT_OFF) Fail(HXEXT_ERROR_VSG_PORT_OFF);
    if (tester.vsgSettings->vsgMode != 0) tester.vsgSettings->vsgMode = 0;
    if (port.enabled != 1) port.enabled = 1;
    port.rfGainDb = vsgLevel;
    PerResultsStore& s = PerStore();
    // Continuous output has one step, hence entry [0][0]: a VSG level of -30 for a target of -50
    // stores an attenuation of 20.
    s.perVsgAttenuation[0][0] = vsgLevel - s.perPowerLevel[0][0];
    return s.perVsgAttenuation[0][0];
}

unsigned CreateSequence(int handle, unsigned type) {
    unsigned seq = 0;
    Require(RuvOr::RuvOr_SeqCreate(handle, &seq, type));
    if (seq == 0) Fail(RuvOr::RUVOR_ERROR_CREATE_FAILED);
    return seq;
}

int AddRxStep(int handle, const RxStepForm& f, unsigned packetCount, unsigned* id) {
    return RuvOr::RuvOr_SeqStepAddRxMultiPort(handle, f.seq, id, f.portEnabled, 1, packetCount,
                                              f.paramA, f.paramB, f.segment, f.freqMHz, kStepGapUs,
                                              f.triggerLevel, f.levels);
}

void AddMeasuredRxStep(int handle, const RxStepForm& form, unsigned packetCount, unsigned* id) {
    // A refused step may leave *id untouched, so it must be 0 on entry for the second test to mean
    // anything.
    if (AddRxStep(handle, form, packetCount, id) != 0 || *id == 0) Fail(HXEXT_ERROR_STEP_ADD);
}

int WaitForTransmission(duvedHndl& tester, int polls, unsigned long pollMs) {
    for (int poll = 0; poll < polls; ++poll) {
        int status = 0;
        if (tester.TxDone(&status)) return HXEXT_SUCCESS;
        OsSleep(pollMs);
    }
    return HXEXT_ERROR_RX_SEQ_TIMEOUT;
}

int WaitWithinBudget(duvedHndl& tester, int64_t totalPackets) {
    const int64_t budgetMs = kBudgetMsPerPacket * totalPackets;
    // Each poll counts 50 ms plus the start phase's duration, cut to whole ms.
    // A duration beyond the budget ends the wait after one poll as the plain
    // sum would; one that is not a number, or so negative that a poll would
    // count nothing, counts as 0 so that the wait still ends.
    double startMs = State().lastTimerDuration;
    // The negated test also catches NaN. Anything above -50 still leaves at least 1 ms per poll
    // after the cut, so the loop advances.
    if (!(startMs > -static_cast<double>(kBudgetMsPerPoll))) startMs = 0.0;
    // Capping before the cast keeps a huge or infinite duration within int64_t.
    if (startMs > static_cast<double>(budgetMs)) startMs = static_cast<double>(budgetMs);
    // With 100 packets the budget is 3000 ms; a start phase of 200 ms makes each poll count 250,
    // so at most 12 polls are made.
    const int64_t perPollMs = kBudgetMsPerPoll + static_cast<int64_t>(startMs);
    // With no packets there is nothing to wait for, and the result is success without a poll.
    bool done = budgetMs == 0;
    for (int64_t elapsedMs = 0; elapsedMs < budgetMs && !done; elapsedMs += perPollMs) {
        // The status out-argument adds nothing to the done answer.
        int status = 0;
        done = tester.TxDone(&status);
        OsSleep(kBudgetSleepMs);
    }
    return done ? HXEXT_SUCCESS : HXEXT_ERROR_RX_SEQ_TIMEOUT;
}

int CollectResults(int handle, unsigned seq, const SweepStepIds& ids, int testCount,
                   const int* packetCount, bool withPowers) {
    PerResultsStore& s = PerStore();
    FirstFailure getters;
    bool notAsPlanned = false;
    for (int i = 0; i < testCount; ++i) {
        for (int k = 0; k < s.perStepCount[i]; ++k) {
            const unsigned id = ids.id[i][k];
            // A counter whose getter fails counts as not measured, whatever
            // the getter wrote; its code tells the caller so.
            unsigned sent = 0;
            unsigned received = 0;
            const int sentRc = RuvOr::RuvOr_SeqResultSentGet(handle, seq, id, &sent);
            const int receivedRc = RuvOr::RuvOr_SeqResultReceivedGet(handle, seq, id, &received);
            if (sentRc != 0) sent = 0;
            if (sentRc != 0 || receivedRc != 0) received = 0;
            getters.Note(sentRc);
            getters.Note(receivedRc);
            double* power1 = &s.perResultPower1[i][k];
            double* power2 = &s.perResultPower2[i][k];
            if (withPowers)
                getters.Note(RuvOr::RuvOr_SeqResultPowerGet(handle, seq, id, power1, power2));
            // Plans are checked to hold no negative count. A step that sent
            // another count than planned, more or fewer, played no part of
            // this plan that can be trusted (a stale read-back of an earlier
            // sequence, or a sequence that went on or stopped short): it
            // reads as not measured.
            if (sent != static_cast<unsigned>(packetCount[i])) {
                notAsPlanned = true;
                sent = 0;
                received = 0;
                if (withPowers) *power1 = *power2 = 0.0;
            }
            s.perPacketsSent[i][k] = static_cast<int32_t>(sent);
            s.perPacketsReceived[i][k] = static_cast<int32_t>(received);
            s.perRate[i][k] = PerRate(sent, received);
        }
    }
    if (getters.Failed()) return getters.Code();
    return notAsPlanned ? HXEXT_ERROR_RX_SEQ_TIMEOUT : HXEXT_SUCCESS;
}

}  // namespace dizevizi
