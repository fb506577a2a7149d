// One VSA capture with the caller's settings, outside a sequence. On the ET
// model the attenuator box's gain and gain error on the TX port are folded
// into the expected level and into the samples. The settings are applied
// only when one of them changed.
#include <cmath>

#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "frame/model_limits.h"
#include "procedures/tx/capture_scaling.h"
#include "procedures/tx/tx_state.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {
namespace {

using namespace RuvOr;

constexpr double kEtBoxGainDb = -15.0;
constexpr int kRemappedTriggerFrom = 6;
constexpr int kRemappedTriggerTo = 13;
// Corrections smaller than this leave the samples as they are.
constexpr double kMinCorrectionDb = 1e-17;

// The attenuator box's corrections on `port` after it is set to -15 dB: of
// the expected level, its gain error minus the gain it reports; of the
// samples, the inverse of the channel's whole gain (the gain it reports plus
// its error, as every other path through the box counts it), so that they
// show the DUT's power. 0, or the code of the first box call that fails (a
// correction the box did not give cannot be applied).
int EtCorrection(int h, const DuvedVsaSettings& vsa, int port, double* levelCorrectionDb,
                 double* sampleCorrectionDb) {
    double gain = 0.0;
    double gainError = 0.0;
    int rc = RuvOr_FreqSet(h, port, vsa.freqShiftHz / 1e6 + vsa.rfFreqHz / 1e6);
    if (rc == 0) rc = RuvOr_GainSet(h, port, kEtBoxGainDb);
    if (rc == 0) rc = RuvOr_GainGet(h, port, &gain);
    if (rc == 0) rc = RuvOr_GainErrorGet(h, port, &gainError);
    *levelCorrectionDb = gainError - gain;
    *sampleCorrectionDb = 0.0 - (gain + gainError);
    return rc;
}

struct CaptureRequest {
    double levelDbm;
    double samplingTimeSec;
    int triggerType;
    double captureParam;
};

// Writes the request into the VSA settings; true when anything changed.
bool WriteSettings(DuvedVsaSettings& vsa, const CaptureRequest& r) {
    DuvedVsaPort& port = *vsa.vsaPort;
    bool changed = false;
    if (r.samplingTimeSec != vsa.samplingTimeSec) {
        vsa.samplingTimeSec = r.samplingTimeSec;
        changed = true;
    }
    // The aux port takes its expected level through the aux settings.
    const bool aux = port.port == HXV_PORT_AUX;
    if (vsa.vsaMode == 1 && !aux) {
        vsa.vsaMode = 0;
        changed = true;
    } else if (vsa.vsaMode != 1 && aux) {
        vsa.vsaMode = 1;
        changed = true;
    }
    if (!aux && r.levelDbm != port.rfAmplDb) {
        port.rfAmplDb = r.levelDbm;
        changed = true;
    } else if (aux && (r.levelDbm != port.auxAmplDb || -r.levelDbm != port.auxGainDb)) {
        port.auxAmplDb = r.levelDbm;
        port.auxGainDb = -r.levelDbm;
        changed = true;
    }
    if (r.triggerType != vsa.triggerType) {
        vsa.triggerType = r.triggerType;
        changed = true;
    }
    if (r.captureParam != vsa.singleCaptureParam) {
        vsa.singleCaptureParam = r.captureParam;
        changed = true;
    }
    return changed;
}

int SingleCapture(double rfAmplDbm, double samplingTimeSec, int triggerType, double captureParam,
                  int captureType) {
    LibraryState& st = State();
    if (st.tester == nullptr) return HXEXT_ERROR_NO_TESTER;
    // A capture length that is no number cannot be given to the tester.
    if (!std::isfinite(samplingTimeSec)) return HXEXT_ERROR_CAPTURE;
    duvedHndl& tester = *st.tester;
    DuvedVsaSettings& vsa = *tester.vsaSettings;

    double correctionDb = 0.0;
    double sampleCorrectionDb = 0.0;
    if (CurrentModel().does.boxCorrectsSingleCapture) {
        const int txPort = TxTables().txPort;
        const int corrected =
            EtCorrection(st.mpsHandle, vsa, txPort, &correctionDb, &sampleCorrectionDb);
        // Before any TX sequence build no DUT port is named (port 0, which
        // the driver refuses before sending anything): the capture is then
        // of the tester port as it is, without a box correction.
        if (txPort == 0) {
            correctionDb = 0.0;
            sampleCorrectionDb = 0.0;
        } else if (corrected != 0) {
            return corrected;
        }
    }
    const int trigger =
        CurrentModel().does.remapsSingleCaptureTrigger && triggerType == kRemappedTriggerFrom
            ? kRemappedTriggerTo
            : triggerType;
    const DuvedVsaSettings before = vsa;
    const DuvedVsaPort portBefore = *vsa.vsaPort;
    if (WriteSettings(vsa, {rfAmplDbm + correctionDb, samplingTimeSec, trigger, captureParam})) {
        if (tester.SetTxRx() != 0) {
            // The settings did not take effect: the handle keeps the ones
            // that did, so that the next capture sees the change and applies
            // it again.
            vsa = before;
            *vsa.vsaPort = portBefore;
            return HXEXT_ERROR_TESTER_SETTINGS;
        }
    }

    const bool noDataCheck = captureType == HXV_CAPTURE_NO_DATA_CHECK;
    const int captured = noDataCheck ? tester.Capture(HXV_CAPTURE_NO_DATA_CHECK) : tester.Capture();
    // Unless the data check is turned off, a capture must also leave samples;
    // samples that are no numbers are no capture either way.
    if (captured != 0 || (!noDataCheck && !HasSamples(tester.captureData, 0)) ||
        !SamplesFinite(tester.captureData)) {
        return HXEXT_ERROR_CAPTURE;
    }

    if (std::fabs(sampleCorrectionDb) > kMinCorrectionDb) {
        const double factor = AmplitudeFactor(sampleCorrectionDb);
        for (int j = 0; j < kCaptureVsas; ++j) {
            if (HasSamples(tester.captureData, j)) {
                ScaleSamples(*tester.captureData, j, 0, tester.captureData->length[j], factor);
            }
        }
    }
    return HXEXT_SUCCESS;
}

}  // namespace
}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_VsaSingleCapture(double rfAmplDbm,
                                                                 double samplingTimeSec,
                                                                 int triggerType,
                                                                 double captureParam,
                                                                 int captureType) {
    return dizevizi::ExceptionBarrier([&] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        return dizevizi::SingleCapture(rfAmplDbm, samplingTimeSec, triggerType, captureParam,
                                       captureType);
    });
}
