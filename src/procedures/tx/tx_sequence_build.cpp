// The description of a TX capture sequence, and the gain offsets its last
// initiation read back.
#include <algorithm>
#include <cmath>
#include <limits>

#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "frame/library_timer.h"
#include "procedures/tx/tx_state.h"

namespace dizevizi {
namespace {

struct TxStepArrays {
    const double* powerLevelDbm;
    const int* captureTimeUs;
    const int* gainCode;
    const int* stepControl;
    const int* captureCount;
};

// Expected DUT levels a TX step can be set up for (dBm).
constexpr double kTxLevelMinDbm = -150.0;
constexpr double kTxLevelMaxDbm = 60.0;

// False when step i cannot be played: a level that is no number or outside
// the range above, a capture time or a capture count of 0 or less.
bool StepPlayable(const TxStepArrays& in, int i) {
    const double level = in.powerLevelDbm[i];
    return level >= kTxLevelMinDbm && level <= kTxLevelMaxDbm && in.captureTimeUs[i] > 0 &&
           in.captureCount[i] > 0;
}

// The opposite of `v`; the most negative int, which has none, gives the
// largest.
int Negated(int v) {
    return v == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -v;
}

int CheckedBuild(const TxStepArrays& in, int stepCount, int port, double triggerLevelDbm) {
    const int n = std::min(stepCount, kTxMaxSteps);
    if (n > 0 &&
        (in.powerLevelDbm == nullptr || in.captureTimeUs == nullptr || in.gainCode == nullptr ||
         in.stepControl == nullptr || in.captureCount == nullptr)) {
        return HXEXT_ERROR_NO_BUFFER;
    }
    if (!std::isfinite(triggerLevelDbm)) return HXEXT_ERROR_UNPLAYABLE;
    for (int i = 0; i < n; ++i) {
        if (!StepPlayable(in, i)) return HXEXT_ERROR_UNPLAYABLE;
    }
    TxSequenceTables& t = TxTables();
    t.txTriggerLevel = triggerLevelDbm;
    t.txPort = port;
    t.txStepCount = n;
    for (int i = 0; i < n; ++i) {
        t.txPowerLevel[i] = in.powerLevelDbm[i];
        t.txCaptureTime[i] = in.captureTimeUs[i];
        t.txGainCode[i] = Negated(in.gainCode[i]);
        t.txStepControl[i] = in.stepControl[i];
        t.txCaptureCount[i] = in.captureCount[i];
    }
    return HXEXT_SUCCESS;
}

// A refused build leaves nothing built: the caller's plan is not the one in
// the tables any more, so no capture may run on the one before it.
int BuildSequence(const TxStepArrays& in, int stepCount, int port, double triggerLevelDbm) {
    const int rc = CheckedBuild(in, stepCount, port, triggerLevelDbm);
    TxSequenceTables& t = TxTables();
    if (rc != HXEXT_SUCCESS) t = TxSequenceTables{};
    t.txBuildRefused = rc != HXEXT_SUCCESS;
    return rc;
}

int CopyGainErrors(double* gainError, int maxCount) {
    const int n = std::min(TxTables().txStepCount, maxCount);
    if (n <= 0) return HXEXT_SUCCESS;
    if (gainError == nullptr) return HXEXT_ERROR_NO_BUFFER;
    std::copy(TxTables().txGainOffset, TxTables().txGainOffset + n, gainError);
    return HXEXT_SUCCESS;
}

}  // namespace
}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL
HXEXT_MpsTxSequenceBuild(const double* powerLevelDbm, const int* captureTimeUs, const int* gainCode,
                         const int* stepControl, const int* captureCount, int stepCount, int port,
                         double triggerLevelDbm) {
    return dizevizi::ExceptionBarrier([&] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        int rc = 0;
        dizevizi::TimedPhase("HXEXT_MpsTxSequenceBuild", [&] {
            rc = dizevizi::BuildSequence(
                {powerLevelDbm, captureTimeUs, gainCode, stepControl, captureCount}, stepCount,
                port, triggerLevelDbm);
        });
        return rc;
    });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_DBG_GetVsaSequenceStepGainError(double* gainError,
                                                                                int maxCount) {
    return dizevizi::ExceptionBarrier(
        [&] { return dizevizi::CopyGainErrors(gainError, maxCount); });
}
