// Capture data of the four VSAs made up from a fuzz input, put into the
// tester handle in place of what an instrument captured, and the checks of
// what the library may do to it.
#pragma once

#include <vector>

#include "duved.h"
#include "fuzz_input.h"

class FuzzCapture {
public:
    // Per VSA: a sample count (none, a few, many, negative, or one that no
    // arrays back), whether the I and the Q array exist, and the samples as
    // raw doubles from the input (NaN, infinities and huge values included;
    // the last one repeats once the input runs out).
    void Fill(FuzzInput& in);

    // Remembers the samples as they are now.
    void Snapshot();
    // True when every sample of VSA `vsa` in [begin, end) is the one of the
    // snapshot (NaN counts as equal to NaN).
    bool Unchanged(int vsa, int begin, int end) const;
    bool Unchanged(int vsa) const;
    bool AllUnchanged() const;
    // Samples VSA `vsa` really holds (0 without arrays).
    int Samples(int vsa) const;

    DuvedCaptureData data;

private:
    std::vector<double> real_[4], imag_[4];
    std::vector<double> realBefore_[4], imagBefore_[4];
};
