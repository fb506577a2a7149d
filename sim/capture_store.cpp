/*
 * Builds the first analyser's capture as separate real and imaginary sample vectors. Publish hands
 * out pointers into them, so call it again after a later Append or Clear, which may invalidate
 * them.
 */
#include "capture_store.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sim {

void CaptureStore::Clear() {
    real_.clear();
    imag_.clear();
}

void CaptureStore::Append(double powerDbm, size_t count) {
    // 10 dBm is 10 mW, so the amplitude is about 3.16 and real² + imag² gives 10.
    const double amplitude = std::sqrt(std::pow(10.0, powerDbm / 10.0));
    const double twoPi = 6.283185307179586;
    for (size_t i = 0; i < count; ++i) {
        double phase = twoPi * random_.Uniform();
        real_.push_back(amplitude * std::cos(phase));
        imag_.push_back(amplitude * std::sin(phase));
    }
}

void CaptureStore::Poison() {
    // Overwrites only samples already stored; ones appended later are normal again.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::fill(real_.begin(), real_.end(), nan);
    std::fill(imag_.begin(), imag_.end(), nan);
}

DuvedCaptureData* CaptureStore::Publish() {
    data_ = DuvedCaptureData{};
    data_.length[0] = static_cast<int>(real_.size());
    data_.real[0] = real_.data();
    data_.imag[0] = imag_.data();
    return &data_;
}

}  // namespace sim
