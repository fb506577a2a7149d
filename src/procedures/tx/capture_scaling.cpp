/*
 * Guards and scales captured I/Q samples in place. ScaleSamples checks neither pointers nor range,
 * so HasSamples must hold for the VSA first.
 */
#include "procedures/tx/capture_scaling.h"

#include <cmath>

namespace dizevizi {

bool HasSamples(const DuvedCaptureData* data, int vsa) {
    return data != nullptr && data->length[vsa] > 0 && data->real[vsa] != nullptr &&
           data->imag[vsa] != nullptr;
}

bool SamplesFinite(const DuvedCaptureData* data) {
    for (int vsa = 0; vsa < kCaptureVsas; ++vsa) {
        // A VSA without samples is skipped, so null data counts as finite.
        if (!HasSamples(data, vsa)) continue;
        for (int k = 0; k < data->length[vsa]; ++k) {
            if (!std::isfinite(data->real[vsa][k]) || !std::isfinite(data->imag[vsa][k]))
                return false;
        }
    }
    return true;
}

// Divides by 20 because samples are amplitudes, not powers: 20 dB gives 10.
double AmplitudeFactor(double db) {
    return std::pow(10.0, db / 20.0);
}

void ScaleSamples(DuvedCaptureData& data, int vsa, int begin, int end, double factor) {
    for (int k = begin; k < end; ++k) {
        data.real[vsa][k] *= factor;
        data.imag[vsa][k] *= factor;
    }
}

}  // namespace dizevizi
