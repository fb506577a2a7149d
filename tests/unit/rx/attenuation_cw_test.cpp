// Port attenuation and CW output, against a driver that records the calls.
#include <gmock/gmock.h>

#include <cmath>

#include "per_readout.h"
#include "sweep_fixture.h"

using ::testing::ElementsAre;
using namespace dizevizi;

namespace {

class AttenuationCwTest : public SweepTest {};

// The gain argument works both ways: it brings in the wanted gain and takes back the driver's
// error minus its read-back, here 0.25 - 19.5 = -19.25. Both values are exact in binary, so
// EXPECT_EQ is enough.
TEST_F(AttenuationCwTest, SetAttnReportsErrorMinusGainReadBackOnTheEtOnly) {
    RecordingDriver& d = Recording(MODEL_ET);
    d.gainReadBack = 19.5;
    d.gainError = [](int) { return 0.25; };
    double gain = 20.0;
    EXPECT_EQ(HXEXT_MpsSetAttn(2412.0, 3, &gain), 0);
    EXPECT_THAT(tester.transcript, ElementsAre("DualHead 0 3", "FreqSet 3 2412.00",
                                               "GainSet 3 20.00", "GainGet 3", "GainErrorGet 3"));
    EXPECT_EQ(gain, 0.25 - 19.5);

    // Failures are not reported.
    Recording(MODEL_ET).Fail("GainSet", -100).Fail("FreqSet", -100);
    EXPECT_EQ(HXEXT_MpsSetAttn(2412.0, 3, &gain), 0);

    // For these models the call still answers 0, but it overwrites the gain with 0.0 and never
    // reaches the driver.
    for (int model : {MODEL_NONE, MODEL_PB, MODEL_ZELB, MODEL_MM}) {
        Recording(model);
        tester.ClearTranscript();
        gain = 20.0;
        EXPECT_EQ(HXEXT_MpsSetAttn(2412.0, 2, &gain), 0);
        EXPECT_EQ(gain, 0.0);
        EXPECT_TRUE(tester.transcript.empty());
    }
    EXPECT_EQ(HXEXT_MpsSetAttn(2412.0, 2, nullptr), 1);
}

TEST_F(AttenuationCwTest, CwSetsEveryPortForTheTargetAndRecordsIt) {
    RecordingDriver& d = Recording(MODEL_ET);
    // A different error on each port (0.2, 0.3, 0.6, 0.7 dB) shows a swapped port in the readout
    // below.
    d.gainError = [](int port) { return port * 0.1; };
    ASSERT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(1.0, 0.0, 0.0, 0.0), 0);

    EXPECT_EQ(HXEXT_MpsSetVsgCW(0, 0, -30.0), 0);
    EXPECT_THAT(
        tester.transcript,
        ElementsAre("GainSet 2 -20.00", "GainErrorGet 2", "GainSet 3 -20.00", "GainErrorGet 3",
                    "GainSet 6 -20.00", "GainErrorGet 6", "GainSet 7 -20.00", "GainErrorGet 7"));
    // The target is split: -10 dBm at the generator less 20 dB of attenuation gives -30.
    EXPECT_EQ(VsgPort().rfGainDb, -10.0);
    EXPECT_EQ(Store().perVsgAttenuation[0][0], 20.0);

    const PerReadout r = PerReadout::Read(PerReadout::kGeneric, 0);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.steps, 1);
    // The 1.0 dB offset belongs to the first port alone and shows up only here, not in the GainSet
    // lines: -30 + 1.0 + 0.2 = -28.8.
    EXPECT_DOUBLE_EQ(r.level[0][0], -30.0 + 1.0 + 0.2);
    EXPECT_DOUBLE_EQ(r.level[0][1], -30.0 + 0.3);
    EXPECT_DOUBLE_EQ(r.level[0][3], -30.0 + 0.7);
}

TEST_F(AttenuationCwTest, CwOnThePbTakesTheLevelItself) {
    Recording(MODEL_PB);
    EXPECT_EQ(HXEXT_MpsSetVsgCW(0, 0, -30.0), 0);
    EXPECT_EQ(VsgPort().rfGainDb, -30.0);
    EXPECT_EQ(Store().perVsgAttenuation[0][0], 0.0);
    EXPECT_EQ(tester.Count("GainSet 2 0.00"), 1);
}

TEST_F(AttenuationCwTest, CwTriesEveryPortBeforeReportingARefusal) {
    // Only the first GainSet is refused; the other three succeed, yet the call must still answer
    // 21.
    Recording(MODEL_ET).Fail("GainSet", -100);
    EXPECT_EQ(HXEXT_MpsSetVsgCW(0, 0, -30.0), 21);
    EXPECT_EQ(tester.Lines("GainSet").size(), 4u);
    EXPECT_EQ(tester.Lines("GainErrorGet").size(), 4u);

    tester.ClearTranscript();
    // A NaN level gives the same code, but before any driver call.
    EXPECT_EQ(HXEXT_MpsSetVsgCW(0, 0, std::nan("")), 21);
    EXPECT_TRUE(tester.transcript.empty());

    State().initialised = false;
    EXPECT_EQ(HXEXT_MpsSetVsgCW(0, 0, -30.0), 4);
}

}  // namespace
