/*
 * Builds capture data for four VSAs from the fuzz input, with sample counts that may be negative,
 * huge or lack arrays, and later tells whether the samples were altered. Fill sizes the vectors,
 * points the public data at them and ends with a snapshot; the Unchanged checks compare against
 * the latest snapshot. The pointers reach into this object's vectors, so another Fill may
 * invalidate them.
 */
#include "fuzz_capture.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMaxSamples = 4096;

// Any two NaNs count as equal; other values must match bit for bit, so 0.0 and -0.0 differ.
bool Same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void FuzzCapture::Fill(FuzzInput& in) {
    double last = 0.5;
    for (int j = 0; j < 4; ++j) {
        int length = 0;
        switch (in.IntInRange(0, 5)) {
            case 0:
                length = 0;
                break;
            case 1:
                length = static_cast<int>(in.IntInRange(1, 16));
                break;
            case 2:
                length = static_cast<int>(in.IntInRange(17, kMaxSamples));
                break;
            case 3:
                length = in.Bool() ? -1 : INT_MIN;
                break;
            case 4:
                // A count the tester reports with no arrays behind it.
                length = in.Bool() ? INT_MAX : kMaxSamples + 1;
                break;
            default:
                length = static_cast<int>(in.IntInRange(1, 4));
                break;
        }
        // The flag is read before the length test, so each length uses up the same input here.
        // Either array can be missing on its own.
        const bool hasReal = !in.Bool() || length <= 0;
        const bool hasImag = !in.Bool() || length <= 0;
        // Counts outside 1 to 4096 store nothing, yet the reported length keeps them: 4097 gives
        // stored = 0, null pointers and length 4097.
        const int stored = length > 0 && length <= kMaxSamples ? length : 0;
        real_[j].assign(static_cast<size_t>(stored), 0.0);
        imag_[j].assign(static_cast<size_t>(stored), 0.0);
        for (int k = 0; k < stored; ++k) {
            real_[j][k] = last = in.RawDouble(last);
            imag_[j][k] = last = in.RawDouble(last);
        }
        data.length[j] = length;
        const bool backed = length <= kMaxSamples;
        data.real[j] = backed && hasReal && stored > 0 ? real_[j].data() : nullptr;
        data.imag[j] = backed && hasImag && stored > 0 ? imag_[j].data() : nullptr;
    }
    Snapshot();
}

void FuzzCapture::Snapshot() {
    for (int j = 0; j < 4; ++j) {
        realBefore_[j] = real_[j];
        imagBefore_[j] = imag_[j];
    }
}

// Counts stored samples, not the reported length, and includes an array whose pointer was
// withheld.
int FuzzCapture::Samples(int vsa) const {
    return static_cast<int>(real_[vsa].size());
}

// Covers begin up to but excluding end, cut at the stored count: with 16 samples, 10 to 20
// compares 10 to 15. An empty range is unchanged; begin must not be negative.
bool FuzzCapture::Unchanged(int vsa, int begin, int end) const {
    for (int k = begin; k < end && k < Samples(vsa); ++k) {
        if (!Same(real_[vsa][k], realBefore_[vsa][k]) || !Same(imag_[vsa][k], imagBefore_[vsa][k]))
            return false;
    }
    return true;
}

bool FuzzCapture::Unchanged(int vsa) const {
    return Unchanged(vsa, 0, Samples(vsa));
}

bool FuzzCapture::AllUnchanged() const {
    for (int j = 0; j < 4; ++j)
        if (!Unchanged(j)) return false;
    return true;
}
