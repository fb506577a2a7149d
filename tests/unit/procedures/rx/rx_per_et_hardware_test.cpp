// The ET sweep and CW output on the ET switch, detected and driven by its own
// driver, with the tester scripted as that hardware.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "et_result_table.h"
#include "per_readout.h"
#include "procedures/rx/rx_sweep_state.h"
#include "rounds_transcripts.h"
#include "sweep_fixture.h"

using ::testing::Each;
using ::testing::ElementsAre;
using namespace dizevizi;

namespace {

class RxPerEtHardwareTest : public SweepTest {
protected:
    void SetUp() override {
        SweepTest::SetUp();
        DetectZ21Hardware("HXEX1234", HXEXT_MODEL_ET);
    }
};

TEST_F(RxPerEtHardwareTest, PlanAboveTheMaximumRunsAndReportsNineteen) {
    // Step 1 is the lead step; steps 2 to 4 are measured.
    tester.On("PD_MP_DATA_GET:7", EtResultTable({{1, 1, 0, 0},
                                                 {200, 198, 6000, 6100},
                                                 {200, 190, 6100, 6200},
                                                 {200, 180, 6200, 6300}}));
    Entries e;
    e.Add(3, -7, -9, 1, 200, RuvOr::RUVOR_PORT_2);  // 1 dB above the ET's -8 dBm
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RxPerEt(e), HXEXT_ERROR_LEVEL_TOO_HIGH);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "WARNING: Tester Output Power too high, output power may not accurate!\n");

    EXPECT_EQ(tester.Lines("AB_MLT_SETUP").size(), 4u);  // lead step + 3 steps regulated
    EXPECT_THAT(tester.Lines("PD_DAC_SET"), ElementsAre("PD_DAC_SET:8:3=0.6900"));
    EXPECT_EQ(tester.Count("TxDone"), 1);
    // Every position reads the loaded offset of the reference channel (3),
    // the marks of the build replaced.
    for (int k = 0; k < 3; ++k) EXPECT_THAT(Store().perPortGainError[0][k], Each(0.4));

    const PerReadout r = PerReadout::Read(PerReadout::kEt, 0);
    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(r.steps, 3);
    EXPECT_THAT(std::vector<int>(r.received, r.received + 3), ElementsAre(198, 190, 180));
    EXPECT_THAT(std::vector<double>(r.per, r.per + 3), ElementsAre(1.0, 5.0, 10.0));
    EXPECT_DOUBLE_EQ(r.level[1][1], -8.0 + 0.4);
    EXPECT_DOUBLE_EQ(r.power1[0], 60.0);
}

TEST_F(RxPerEtHardwareTest, ALoadWithEveryStepInvalidPlaysNothing) {
    // The box refuses every regulation set-up: no row can be trusted, and
    // the load fails with the instrument's code.
    tester.OnPrefix("AB_MLT_SETUP:", "", 5);
    Entries e;
    e.Add(3, -50, -53, 3, 100, RuvOr::RUVOR_PORT_1);
    ::testing::internal::CaptureStdout();
    const int rc = RxPerEt(e);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, RuvOr::RUVOR_ERROR_INSTRUMENT);
    EXPECT_EQ(tester.Count("TxDone"), 0);
    const PerReadout r = PerReadout::Read(PerReadout::kEt, 0);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.sent[0], 0);
    EXPECT_EQ(r.per[1], 100.0);
}

// One measured step whose regulation set-up the box refuses: the sweep plays
// the others at their levels, stores that one as not measured and gives 1116
// after the counters.
TEST_F(RxPerEtHardwareTest, FreeRunningSequenceRunsUntilStopped) {
    Entries e;
    e.Add(3, -50, -53, 3, 100, RuvOr::RUVOR_PORT_1);
    ASSERT_EQ(RxPerEt(e, -30.0, nullptr, true), 0);
    EXPECT_EQ(tester.transcript.back(), "L1_PD_REG_SET:8=0x00,0xC0000081");  // started
    EXPECT_EQ(tester.Count("TxDone"), 0);
    EXPECT_EQ(RxState().etSeqHandle, 1);

    tester.ClearTranscript();
    EXPECT_EQ(HXEXT_MpsRxPer_Stop_ET(), 0);
    EXPECT_EQ(tester.Count("L1_PD_REG_SET:8=0x00,0x00000000"), 1);  // detector off
    EXPECT_EQ(RxState().etSeqHandle, -1);
}

TEST_F(RxPerEtHardwareTest, CwIsRefusedOnTheThirdAndFourthPortOnly) {
    EXPECT_EQ(HXEXT_MpsSetVsgCW(0, 0, -30.0), 21);
    EXPECT_THAT(tester.Lines("AB_GAIN_SET"),
                ElementsAre("AB_GAIN_SET:7:0=-20.00", "AB_GAIN_SET:7:3=-20.00"));
    EXPECT_EQ(VsgPort().rfGainDb, -10.0);
    EXPECT_EQ(Store().perVsgAttenuation[0][0], 20.0);
    EXPECT_EQ(Store().perTestCount, 1);
}

// Rounds skip the reset, the enter, the box tuning and the trigger DAC the
// first round set; each still regulates and reads back its steps.
TEST_F(RxPerEtHardwareTest, RoundsKeepTheModeTheTuningAndTheTriggerDac) {
    tester.On("PD_MP_DATA_GET:7", EtResultTable({{1, 1, 0, 0}, {100, 97, 0, 0}, {100, 80, 0, 0}}));
    Entries e;
    e.Add(3, -50, -53, 3, 100, RuvOr::RUVOR_PORT_1);
    const RoundsTranscripts t = PlaySweepThenRounds(tester, [&] { return RxPerEt(e); });
    ExpectRoundsCutTheSweep(
        t, {"AB_FREQ_SET", "PD_DAC_SET", "L2_TX_MODE_MP"},
        {"AB_MLT_SETUP", "PD_MP_DATA_DL_BEGIN", "L1_PD_REG_SET:8=0x00,0xC0000081", "TxDone"});
    EXPECT_EQ(CountPrefix(t.end, "L2_TX_MODE_MP=0"), 2);  // the exit and the reset
    const PerReadout r = PerReadout::Read(PerReadout::kEt, 0);
    ASSERT_EQ(r.rc, 0);
    EXPECT_THAT(std::vector<int>(r.received, r.received + 2), ElementsAre(97, 80));
}

}  // namespace
