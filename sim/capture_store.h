// Capture data handed to the library: samples of constant envelope and
// random phase, so that the mean of |x|^2 of a stretch is exactly the power
// in mW the analyser saw during it.
#pragma once

#include <cstddef>
#include <vector>

#include "duved.h"
#include "random_source.h"

namespace sim {

class CaptureStore {
public:
    // No more samples than this in one capture (a refused capture fails).
    static constexpr size_t kMaxSamples = 8u << 20;

    explicit CaptureStore(uint64_t seed) : random_(seed ^ 0x5A5A5A5Aull) {}

    void Clear();
    // Appends `count` samples at `powerDbm` to the first analyser's capture.
    void Append(double powerDbm, size_t count);
    size_t size() const { return real_.size(); }
    // Turns every sample into NaN (an analyser that delivers nonsense).
    void Poison();
    // Points the record at the samples (length of the first analyser, none
    // for the other three); returns the record.
    DuvedCaptureData* Publish();

private:
    RandomSource random_;
    std::vector<double> real_, imag_;
    DuvedCaptureData data_{};
};

}  // namespace sim
