// The power of each TX step read from a capture, and the steps a short or
// silent capture leaves without a measurement.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "duved.h"
#include "tx/step_power.h"

namespace bench_tool {
namespace {

using Kind = StepPower::Kind;

// A capture of `samples` samples of amplitude `amplitude` (power in mW is
// its square), or none at all for a negative count.
struct Capture {
    std::vector<double> real, imag;
    DuvedCaptureData data;
    Capture(int samples, double amplitude) {
        if (samples < 0) return;
        real.assign(static_cast<size_t>(samples), amplitude);
        imag.assign(static_cast<size_t>(samples), 0.0);
        data.length[0] = samples;
        data.real[0] = real.data();
        data.imag[0] = imag.data();
    }
};

TEST(StepPowerTest, EveryStepMeasuredOrSaidWhyNot) {
    // Three steps of 10 samples.
    const struct {
        const char* name;
        int samples;
        double amplitude;
        std::vector<Kind> kinds;
        std::vector<size_t> counted;  // samples behind each step
        std::string lastNote;         // what the last step's row cannot show
    } cases[] = {
        {"whole capture",
         30,
         1.0,
         {Kind::Measured, Kind::Measured, Kind::Measured},
         {10, 10, 10},
         ""},
        {"capture ends within the last step",
         25,
         1.0,
         {Kind::Measured, Kind::Measured, Kind::Measured},
         {10, 10, 5},
         "step 3: measured on 5 of its 10 samples, the capture ends early"},
        {"capture ends before the last step",
         20,
         1.0,
         {Kind::Measured, Kind::Measured, Kind::NoData},
         {10, 10, 0},
         "step 3: no data, the capture holds 20 samples and ends before the step's (from "
         "sample 20)"},
        // Said once for the whole capture, not per step.
        {"empty capture", 0, 1.0, {Kind::NoData, Kind::NoData, Kind::NoData}, {0, 0, 0}, ""},
        {"no capture at all", -1, 1.0, {Kind::NoData, Kind::NoData, Kind::NoData}, {0, 0, 0}, ""},
        {"silent capture",
         30,
         0.0,
         {Kind::NoSignal, Kind::NoSignal, Kind::NoSignal},
         {10, 10, 10},
         "step 3: no signal, every sample of its capture is zero"},
    };
    for (const auto& c : cases) {
        Capture capture(c.samples, c.amplitude);
        const std::vector<StepPower> powers = StepPowers(&capture.data, 10, 3);
        ASSERT_EQ(powers.size(), 3u) << c.name;
        for (size_t s = 0; s < 3; ++s) {
            EXPECT_EQ(powers[s].kind, c.kinds[s]) << c.name << ", step " << s + 1;
            EXPECT_EQ(powers[s].samples, c.counted[s]) << c.name << ", step " << s + 1;
            // An amplitude of 1 is 1 mW: 0 dBm.
            if (powers[s].kind == Kind::Measured) {
                EXPECT_DOUBLE_EQ(powers[s].dbm, 0.0) << c.name;
            }
        }
        EXPECT_EQ(StepPowerNote(powers[2], 3, 10, CaptureSamples(&capture.data)), c.lastNote)
            << c.name;
    }
    EXPECT_EQ(CaptureSamples(nullptr), 0u);
    EXPECT_EQ(StepPowers(nullptr, 10, 2).size(), 2u);
    EXPECT_EQ(StepPowers(nullptr, 10, 2)[1].kind, Kind::NoData);
}

TEST(StepPowerTest, PowerIsTheMeanOfTheStepsOwnSamples) {
    // Step 1 at 10 mW (10 dBm), step 2 at 0.1 mW (-10 dBm).
    Capture capture(8, 0.0);
    for (size_t i = 0; i < 4; ++i) capture.real[i] = std::sqrt(10.0);
    for (size_t i = 4; i < 8; ++i) capture.imag[i] = std::sqrt(0.1);
    const std::vector<StepPower> powers = StepPowers(&capture.data, 4, 2);
    EXPECT_NEAR(powers[0].dbm, 10.0, 1e-9);
    EXPECT_NEAR(powers[1].dbm, -10.0, 1e-9);
}

}  // namespace
}  // namespace bench_tool
