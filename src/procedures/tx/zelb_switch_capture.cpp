// The Zelb adapter's switched capture: the VSA is switched through a list of
// DUT ports during one capture, and each port's segment of the samples is
// corrected by how far the adapter's attenuation is from its nominal value.
#include <cmath>
#include <cstdint>
#include <new>

#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "procedures/tx/capture_scaling.h"
#include "procedures/tx/tx_state.h"

namespace dizevizi {
namespace {

constexpr double kNominalAttnDb = 17.0;
constexpr int kAttnPorts = 4;  // the adapter reports the attenuation of four ports
constexpr int kSwitchCaptureMode = 1;
constexpr int kPortListEnd = -1;
// Longest port list taken: a longer one is refused before anything is read.
constexpr int kZelbMaxPorts = 256;

// Replaces the library's port list with the first `portCount` ports of
// `portList` and the end mark. False when no list could be made; the old one
// then stays.
bool ReplacePortList(const int* portList, int portCount) {
    const int n = portCount > 0 ? portCount : 0;
    int* list = new (std::nothrow) int[static_cast<size_t>(n) + 1];
    if (list == nullptr) return false;
    for (int i = 0; i < n; ++i) list[i] = portList[i];
    list[n] = kPortListEnd;
    delete[] ZelbPortList();
    ZelbPortList() = list;
    // The tester may still hold the record of the last set-up: it must not
    // point at the list just released, also when this set-up fails later.
    ZelbTestRecord().portList = list;
    return true;
}

void FillTestRecord(const duvedHndl& tester, int testParam, double captureTimeSec) {
    ZELB_TX_TEST& r = ZelbTestRecord();
    r.rfFreqHz = tester.vsaSettings->rfFreqHz;
    r.captureTimeUs = captureTimeSec * 1e6;
    r.rfAmplDb = tester.vsaSettings->vsaPort->rfAmplDb;
    r.mode = kSwitchCaptureMode;
    r.testParam = testParam;
    r.portList = ZelbPortList();
}

// Sample k of n belongs to the segment of port k*portCount/n (a negative
// count counts as 0). Segments past the fourth keep their samples as they
// are: the adapter reports no attenuation for them.
void CorrectSegments(DuvedCaptureData& data, int portCount, const double correctionDb[kAttnPorts]) {
    const int n = data.length[0];
    const int64_t ports = portCount > 0 ? portCount : 0;
    double factor[kAttnPorts];
    for (int m = 0; m < kAttnPorts; ++m) factor[m] = AmplitudeFactor(correctionDb[m]);
    for (int k = 0; k < n; ++k) {
        const int64_t m = k * ports / n;
        if (m < kAttnPorts) ScaleSamples(data, 0, k, k + 1, factor[m]);
    }
}

struct SwitchCaptureRequest {
    int testParam;
    double captureTimeSec;
    const int* portList;
    int portCount;
};

int SetupSwitchCapture(const SwitchCaptureRequest& r) {
    LibraryState& st = State();
    if (!st.initialised) return HXEXT_ERROR_NOT_INITIALISED;
    if (r.portList == nullptr && r.portCount > 0) return HXEXT_ERROR_NO_BUFFER;
    if (r.portCount > kZelbMaxPorts) return HXEXT_ERROR_ZELB_SETUP;
    // The last detection identified the hardware but could not connect it:
    // what the captures through it need (the adapter's correction among it)
    // is not known, so nothing is captured.
    if (st.connectFailed) return HXEXT_ERROR_CONNECT;
    duvedHndl& tester = *st.tester;
    if (tester.ZelbEnable() == 0) return HXEXT_ERROR_ZELB_ENABLE;
    if (!ReplacePortList(r.portList, r.portCount)) return HXEXT_ERROR_ZELB_SETUP;

    DuvedVsaSettings& vsa = *tester.vsaSettings;
    if (r.captureTimeSec != vsa.samplingTimeSec) {
        // A capture time that is no number cannot be applied.
        if (!std::isfinite(r.captureTimeSec)) return HXEXT_ERROR_TESTER_SETTINGS;
        const double before = vsa.samplingTimeSec;
        vsa.samplingTimeSec = r.captureTimeSec;
        if (tester.SetTxRx() != 0) {
            // Not in effect: the next set-up must see the change and apply it.
            vsa.samplingTimeSec = before;
            return HXEXT_ERROR_TESTER_SETTINGS;
        }
    }
    FillTestRecord(tester, r.testParam, r.captureTimeSec);
    if (tester.ZelbSetupSwitchCapture(&ZelbTestRecord()) == 0) return HXEXT_ERROR_ZELB_SETUP;

    double actualAttn[kAttnPorts] = {};
    double correctionDb[kAttnPorts] = {};
    if (st.zelbAttnCorrection) {
        // Without the adapter's attenuation there is no correction to apply:
        // the samples stay as captured and the call says why.
        if (tester.ZelbSetAttn(kNominalAttnDb, vsa.rfFreqHz, actualAttn) != 0) {
            return HXEXT_ERROR_NOT_ZELB;
        }
        // A port that attenuates more than the nominal gets the difference
        // back: the samples read as through the nominal attenuation.
        for (int j = 0; j < kAttnPorts; ++j) correctionDb[j] = actualAttn[j] - kNominalAttnDb;
    }
    if (!HasSamples(tester.captureData, 0) || !SamplesFinite(tester.captureData)) {
        return HXEXT_ERROR_CAPTURE;
    }
    CorrectSegments(*tester.captureData, r.portCount, correctionDb);
    return HXEXT_SUCCESS;
}

}  // namespace
}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ZelbSetupSwitchCapture(int testParam,
                                                                       double captureTimeSec,
                                                                       const int* portList,
                                                                       int portCount) {
    return dizevizi::ExceptionBarrier([&] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        return dizevizi::SetupSwitchCapture({testParam, captureTimeSec, portList, portCount});
    });
}
