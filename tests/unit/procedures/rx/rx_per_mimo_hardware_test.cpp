// The generic sweep and CW output on four-port MIMO hardware, detected and
// driven by its own driver, with the tester scripted as that hardware.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "et_result_table.h"
#include "per_readout.h"
#include "rounds_transcripts.h"
#include "sweep_fixture.h"

using ::testing::ElementsAre;
using namespace dizevizi;

namespace {

// Drives the generic sweep and continuous output down to the command lines of a four-port MIMO
// tester. Detection in the set-up picks the driver, the tests script the result table, and the
// checks cover the commands sent, the result store and the read-out. Port masks use one bit per
// port, and -999 marks a port that a step does not use.
class RxPerMimoHardwareTest : public SweepTest {
protected:
    void SetUp() override {
        SweepTest::SetUp();
        DetectZ21Hardware("HXMM0003", HXEXT_MODEL_MIMO);
    }

    // The sweep's own story: step setups, download, triggers, start, wait,
    // result read-back and the VSG settings.
    std::vector<std::string> SweepLines() const {
        // Keeps the transcript order and drops unrelated commands. No prefix in the list begins
        // another one, so a line is copied at most once.
        std::vector<std::string> out;
        for (const std::string& line : tester.transcript) {
            for (const char* shown : {"AB_MLT_SETUP", "PD_MP_DATA_", "PD_DAC_SET", "SetTxRx",
                                      "TxDone", "L1_PD_REG_SET:8=0x00,0xC0000081"}) {
                // Compares the start of the line, so a plain SetTx does not pass as SetTxRx.
                if (line.rfind(shown, 0) == 0) out.push_back(line);
            }
        }
        return out;
    }
};

TEST_F(RxPerMimoHardwareTest, GenericSweepPlaysTheStepsOnAllFourPorts) {
    // One row per step, sent and received first. The plan has three measured steps and no lead
    // step, so the first row already counts.
    tester.On("PD_MP_DATA_GET:7",
              EtResultTable({{100, 99, 0, 0}, {100, 90, 0, 0}, {50, 50, 0, 0}}));
    ASSERT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(1.0, 0.0, 0.0, 0.0), 0);
    Entries e;
    // Mask 0x3 takes the first two ports for two levels, and 0x8 the fourth port for one level.
    e.Add(3, -50, -53, 3, 100, 0x3).Add(4, -45, -45, 0, 50, 0x8);

    ASSERT_EQ(RxPer(e), 0);

    // VSG at 0 dBm (highest level -45 plus 1 dB offset); each port's gain
    // brings it down to the target plus the port's offset.
    EXPECT_THAT(SweepLines(),
                ElementsAre("SetTxRx", "PD_MP_DATA_GET:7",
                            "AB_MLT_SETUP:7=-49.00,2412,-50.00,2412,-999.00,2412,-999.00,2412",
                            "AB_MLT_SETUP:7=-52.00,2412,-53.00,2412,-999.00,2412,-999.00,2412",
                            "AB_MLT_SETUP:7=-999.00,2412,-999.00,2412,-999.00,2412,-45.00,2412",
                            "PD_MP_DATA_DL_BEGIN", "PD_MP_DATA_SET:8", "PD_DAC_SET:8:0=0.6900",
                            "PD_DAC_SET:8:1=0.6900", "PD_DAC_SET:8:2=0.6900",
                            "PD_DAC_SET:8:3=0.6900", "SetTxRx", "L1_PD_REG_SET:8=0x00,0xC0000081",
                            "TxDone", "PD_MP_DATA_GET:7", "SetTxRx", "PD_MP_DATA_GET:7"));
    EXPECT_EQ(VsgPort().port, HXV_PORT_OFF);

    const PerResultsStore& s = Store();
    // The 53 dB run from the VSG level of 0 down to the plain target of -53, without the port
    // offset.
    EXPECT_EQ(s.perVsgAttenuation[0][1], 53.0);
    EXPECT_THAT(s.perPortGainError[0][1], ElementsAre(0.1, 0.2, -999.0, -999.0));
    EXPECT_THAT(s.perPortGainError[1][0], ElementsAre(-999.0, -999.0, -999.0, 0.4));

    const PerReadout first = PerReadout::Read(PerReadout::kGeneric, 0);
    ASSERT_EQ(first.rc, 0);
    ASSERT_EQ(first.steps, 2);
    // The reported level is target plus gain error plus port offset: -51.9 on the first port, and
    // -52.8 on the second, which has no offset.
    EXPECT_THAT(first.level[1], ElementsAre(-53.0 + 0.1 + 1.0, -53.0 + 0.2, -999.0, -999.0));
    EXPECT_THAT(std::vector<int>(first.sent, first.sent + 2), ElementsAre(100, 100));
    // 99 and 90 of 100 packets received give 1 and 10 percent.
    EXPECT_THAT(std::vector<double>(first.per, first.per + 2), ElementsAre(1.0, 10.0));
    const PerReadout second = PerReadout::Read(PerReadout::kGeneric, 1);
    EXPECT_EQ(second.steps, 1);
    EXPECT_DOUBLE_EQ(second.level[0][3], -45.0 + 0.4);
    EXPECT_EQ(second.per[0], 0.0);
}

TEST_F(RxPerMimoHardwareTest, ContinuousOutputSetsTheGainOfEachPort) {
    Entries e;
    // Mask 0x5 enables the first and third ports, and zero packets select continuous output.
    e.Add(0, -30, -30, 0, 0, 0x5);
    ASSERT_EQ(RxPer(e), 0);
    // All four ports are addressed. The values for the two unused ones are left open here and just
    // their prefix is checked.
    EXPECT_THAT(tester.Lines("AB_GAIN_SET"),
                ElementsAre("AB_GAIN_SET:7:0=-30.00", ::testing::StartsWith("AB_GAIN_SET:7:1="),
                            "AB_GAIN_SET:7:2=-30.00", ::testing::StartsWith("AB_GAIN_SET:7:3=")));
    // The output is switched on last, when the gains are in place.
    EXPECT_EQ(tester.transcript.back(), "SetTx");
}

// The generic sweep as rounds: no reset, enter, box tuning or trigger DACs
// after the first; the end resets only, as the sweep's own end does.
TEST_F(RxPerMimoHardwareTest, RoundsKeepTheModeTheTuningAndTheTriggerDacs) {
    tester.On("PD_MP_DATA_GET:7", EtResultTable({{100, 99, 0, 0}, {100, 90, 0, 0}}));
    Entries e;
    e.Add(3, -50, -53, 3, 100, 0x3);
    const RoundsTranscripts t = PlaySweepThenRounds(tester, [&] { return RxPer(e); });
    ExpectRoundsCutTheSweep(
        t, {"AB_FREQ_SET", "PD_DAC_SET", "L2_TX_MODE_MP"},
        {"AB_MLT_SETUP", "PD_MP_DATA_DL_BEGIN", "L1_PD_REG_SET:8=0x00,0xC0000081", "SetTxRx"});
    EXPECT_EQ(CountPrefix(t.end, "L2_TX_MODE_MP=0"), 1);  // the reset's; no exit
    EXPECT_EQ(VsgPort().port, HXV_PORT_OFF);              // after every round, as after a sweep
    const PerReadout r = PerReadout::Read(PerReadout::kGeneric, 0);
    ASSERT_EQ(r.rc, 0);
    EXPECT_THAT(std::vector<double>(r.per, r.per + 2), ElementsAre(1.0, 10.0));
}

}  // namespace
