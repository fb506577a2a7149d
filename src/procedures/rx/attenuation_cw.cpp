// Port attenuation and CW output outside a sweep.
#include <cmath>
#include <limits>

#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "frame/model_limits.h"
#include "procedures/rx/per_results_store.h"
#include "procedures/rx/sweep_steps.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {
namespace {

using namespace RuvOr;

// A gain that was not measured: the output reads as no number.
constexpr double kNotMeasured = std::numeric_limits<double>::quiet_NaN();

int SetAttn(double freqMHz, int port, double* gain) {
    const LibraryState& st = State();
    if (!st.initialised) return HXEXT_ERROR_NOT_INITIALISED;
    if (st.tester == nullptr) return HXEXT_ERROR_NO_TESTER;
    if (gain == nullptr) return HXEXT_ERROR_NO_BUFFER;
    // Nothing is sent for a frequency or gain that is no number.
    if (!std::isfinite(freqMHz) || !std::isfinite(*gain)) {
        *gain = kNotMeasured;
        return HXEXT_ERROR_UNPLAYABLE;
    }
    if (!CurrentModel().does.portGains) {
        *gain = 0.0;
        return HXEXT_SUCCESS;
    }
    const int h = st.mpsHandle;
    double error = 0.0;
    int rc = RuvOr_SeqDualHeadTestPortSet(h, 0, port);
    if (rc == 0) rc = RuvOr_FreqSet(h, port, freqMHz);
    if (rc == 0) rc = RuvOr_GainSet(h, port, *gain);
    if (rc == 0) rc = RuvOr_GainGet(h, port, gain);
    if (rc == 0) rc = RuvOr_GainErrorGet(h, port, &error);
    // The box refused or a read failed: no gain error to report.
    if (rc != 0) {
        *gain = kNotMeasured;
        return HXEXT_ERROR_PORT_ATTENUATION;
    }
    *gain = error - *gain;
    return HXEXT_SUCCESS;
}

int SetVsgCw(double powerLevel) {
    LibraryState& st = State();
    if (!st.initialised) return HXEXT_ERROR_NOT_INITIALISED;
    // No gain can be derived from a level that is not a number.
    if (!std::isfinite(powerLevel)) return HXEXT_ERROR_PORT_ATTENUATION;
    PerResultsStore& s = PerStore();
    s.perPowerLevel[0][0] = powerLevel;
    s.perTestCount = 1;
    s.perStepCount[0] = 1;
    const double vsgLevel = VsgLevelForTarget(powerLevel);
    VsgPort(*st.tester).rfGainDb = vsgLevel;
    s.perVsgAttenuation[0][0] = vsgLevel - powerLevel;
    // 0.0 - x rather than -x: no attenuation is a gain of 0, not of -0.
    const double gain = 0.0 - s.perVsgAttenuation[0][0];
    bool refused = false;
    for (int p = 0; p < kPerPorts; ++p) {
        const int port = kSweepPortIds[p];
        if (RuvOr_GainSet(st.mpsHandle, port, gain) != 0) refused = true;
        if (RuvOr_GainErrorGet(st.mpsHandle, port, &s.perPortGainError[0][0][p]) != 0) {
            refused = true;
        }
    }
    return refused ? HXEXT_ERROR_PORT_ATTENUATION : HXEXT_SUCCESS;
}

}  // namespace
}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsSetAttn(double freqMHz, int port, double* gain) {
    return dizevizi::ExceptionBarrier([&] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        return dizevizi::SetAttn(freqMHz, port, gain);
    });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsSetVsgCW(int, int, double powerLevel) {
    return dizevizi::ExceptionBarrier([&] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        return dizevizi::SetVsgCw(powerLevel);
    });
}
