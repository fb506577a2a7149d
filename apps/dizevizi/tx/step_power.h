// The power of each TX step in a capture: the capture holds the steps one
// after the other, each a stretch of the same number of samples.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct DuvedCaptureData;

namespace bench_tool {

struct StepPower {
    enum class Kind {
        Measured,  // dbm holds the mean power of the stretch
        NoData,    // the capture ends before the stretch starts
        NoSignal,  // every sample of the stretch is zero
    };
    Kind kind = Kind::NoData;
    double dbm = 0.0;
    size_t samples = 0;  // samples of the stretch the capture holds
};

// Samples the first analyser's capture holds (0 without a capture).
size_t CaptureSamples(const DuvedCaptureData* data);

// Mean power (mean |x|^2 in mW, as dBm) of `steps` consecutive stretches of
// `perStep` samples of the first analyser's capture.
std::vector<StepPower> StepPowers(const DuvedCaptureData* data, size_t perStep, size_t steps);

// What the table cannot show about step `step` (from 1) of a capture of
// `captured` samples: why it has no power, or that it was measured on part
// of its samples. Empty when it was measured in full, and for the steps of
// an empty capture (reported once for all).
std::string StepPowerNote(const StepPower& power, int step, size_t perStep, size_t captured);

}  // namespace bench_tool
