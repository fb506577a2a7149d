// Port attenuation and CW output, against a driver that records the calls.
#include <gmock/gmock.h>

#include <cmath>

#include "per_readout.h"
#include "sweep_fixture.h"

using ::testing::ElementsAre;
using namespace dizevizi;

namespace {

class AttenuationCwTest : public SweepTest {};

TEST_F(AttenuationCwTest, SetAttnReportsErrorMinusGainReadBackOnTheEtOnly) {
    RecordingDriver& d = Recording(HXEXT_MODEL_ET);
    d.gain = 19.5;
    // The error is the same for every port, so the expected result does not depend on the port
    // mapping.
    d.gainErrorByPort = [](int) { return 0.25; };
    double gain = 20.0;
    EXPECT_EQ(HXEXT_MpsSetAttn(2412.0, 3, &gain), 0);
    EXPECT_THAT(tester.transcript,
                ElementsAre("RuvOr_SeqDualHeadTestPortSet 0 3", "RuvOr_FreqSet 3 2412",
                            "RuvOr_GainSet 3 20", "RuvOr_GainGet 3", "RuvOr_GainErrorGet 3"));
    // The result is 0.25 - 19.5 = -19.25. The driver reads back 19.5 and not the requested 20,
    // which shows that the formula uses the value read.
    EXPECT_EQ(gain, 0.25 - 19.5);

    // A refusal of the box or a failed read (an invalid port among them) is
    // 21 and leaves no gain error in the output; nothing is asked after it.
    for (const char* failing : {"RuvOr_SeqDualHeadTestPortSet", "RuvOr_FreqSet", "RuvOr_GainSet",
                                "RuvOr_GainGet", "RuvOr_GainErrorGet"}) {
        // Each round has to start without the previous failure. The names follow call order, so a
        // lingering one would end the sequence early and the last transcript line would name the
        // wrong call.
        Recording(HXEXT_MODEL_ET).Fail(failing, -100);
        tester.ClearTranscript();
        gain = 20.0;
        EXPECT_EQ(HXEXT_MpsSetAttn(2412.0, 3, &gain), 21) << failing;
        EXPECT_TRUE(std::isnan(gain)) << failing;
        // Searching backwards from position 0 matches only at the start of the line, so the last
        // call sent must be the one that failed.
        EXPECT_EQ(tester.transcript.back().rfind(failing, 0), 0u) << failing;
    }
    // Values that are no number are refused before anything is sent, on
    // every model.
    for (int model : {HXEXT_MODEL_ET, HXEXT_MODEL_MIMO}) {
        Recording(model);
        tester.ClearTranscript();
        gain = std::nan("");
        EXPECT_EQ(HXEXT_MpsSetAttn(2412.0, 3, &gain), 25);
        gain = 20.0;
        EXPECT_EQ(HXEXT_MpsSetAttn(HUGE_VAL, 3, &gain), 25);
        EXPECT_TRUE(std::isnan(gain));
        EXPECT_TRUE(tester.transcript.empty());
    }

    // These models send nothing for this call: it succeeds and the output becomes 0.0, replacing
    // the 20.0 passed in.
    for (int model : {HXEXT_MODEL_NONE, HXEXT_MODEL_PB, HXEXT_MODEL_ZELB, HXEXT_MODEL_MIMO}) {
        Recording(model);
        tester.ClearTranscript();
        gain = 20.0;
        EXPECT_EQ(HXEXT_MpsSetAttn(2412.0, 2, &gain), 0);
        EXPECT_EQ(gain, 0.0);
        EXPECT_TRUE(tester.transcript.empty());
    }
    // The loop ended on the MIMO model, so a null output is refused even where no driver call
    // would follow.
    EXPECT_EQ(HXEXT_MpsSetAttn(2412.0, 2, nullptr), 1);
    // Before HXEXT_Init: 4, before the output is looked at.
    State().initialised = false;
    EXPECT_EQ(HXEXT_MpsSetAttn(2412.0, 2, nullptr), 4);
}

TEST_F(AttenuationCwTest, CwSetsEveryPortForTheTargetAndRecordsIt) {
    RecordingDriver& d = Recording(HXEXT_MODEL_ET);
    // Ports 2, 3, 6 and 7 get errors of 0.2, 0.3, 0.6 and 0.7, so each level below reveals which
    // port it came from.
    d.gainErrorByPort = [](int port) { return port * 0.1; };
    ASSERT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(1.0, 0.0, 0.0, 0.0), 0);

    EXPECT_EQ(HXEXT_MpsSetVsgCW(0, 0, -30.0), 0);
    EXPECT_THAT(tester.transcript,
                ElementsAre("RuvOr_GainSet 2 -20", "RuvOr_GainErrorGet 2", "RuvOr_GainSet 3 -20",
                            "RuvOr_GainErrorGet 3", "RuvOr_GainSet 6 -20", "RuvOr_GainErrorGet 6",
                            "RuvOr_GainSet 7 -20", "RuvOr_GainErrorGet 7"));
    // The -30 target is split in two: the generator gives -10 and each port attenuates by 20. The
    // attenuation is stored as positive 20 but sent to the driver as -20.
    EXPECT_EQ(VsgPort().rfGainDb, -10.0);
    EXPECT_EQ(Store().perVsgAttenuation[0][0], 20.0);

    // The CW call leaves a one-step entry 0 in the PER store. Each level is target plus port
    // offset plus gain error: -30 + 1 + 0.2 = -28.8 on the first port, and -30 + 0.7 = -29.3 on
    // the fourth, which has no offset.
    const PerReadout r = PerReadout::Read(PerReadout::kGeneric, 0);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.steps, 1);
    EXPECT_DOUBLE_EQ(r.level[0][0], -30.0 + 1.0 + 0.2);
    EXPECT_DOUBLE_EQ(r.level[0][1], -30.0 + 0.3);
    EXPECT_DOUBLE_EQ(r.level[0][3], -30.0 + 0.7);
}

TEST_F(AttenuationCwTest, CwOnThePbTakesTheLevelItself) {
    Recording(HXEXT_MODEL_PB);
    EXPECT_EQ(HXEXT_MpsSetVsgCW(0, 0, -30.0), 0);
    EXPECT_EQ(VsgPort().rfGainDb, -30.0);
    EXPECT_EQ(Store().perVsgAttenuation[0][0], 0.0);
    // The whole level comes from the generator, so the port is set to a gain of 0.
    EXPECT_EQ(tester.Count("RuvOr_GainSet 2 0"), 1);
}

TEST_F(AttenuationCwTest, CwTriesEveryPortBeforeReportingARefusal) {
    Recording(HXEXT_MODEL_ET).Fail("RuvOr_GainSet", -100);
    EXPECT_EQ(HXEXT_MpsSetVsgCW(0, 0, -30.0), 21);
    // Every port fails here, yet all four are set and asked for their gain error before 21 is
    // returned.
    EXPECT_EQ(tester.Lines("RuvOr_GainSet").size(), 4u);
    EXPECT_EQ(tester.Lines("RuvOr_GainErrorGet").size(), 4u);

    tester.ClearTranscript();
    // A target that is no number gives 21 here, where HXEXT_MpsSetAttn answers 25.
    EXPECT_EQ(HXEXT_MpsSetVsgCW(0, 0, std::nan("")), 21);
    EXPECT_TRUE(tester.transcript.empty());

    State().initialised = false;
    EXPECT_EQ(HXEXT_MpsSetVsgCW(0, 0, -30.0), 4);
}

}  // namespace
