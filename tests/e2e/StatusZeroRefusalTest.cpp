// Commands the instrument does not carry out but answers with status 0 and an
// error text: middleware commands of the PB, the sync commands of the TX
// capture. Each ends with its code, and the same station measures again once
// the fault clears.
#include "fault_names.h"
#include "sweeps.h"

namespace e2e {
namespace {

// A one-step capture of DUT port 1 at 15 dBm: the initiation's code when it
// fails, else the finish's.
int OneStepTxCapture(Station& station) {
    const double expected[] = {15.0};
    const int captureUs[] = {300}, zero[] = {0}, count[] = {1};
    station.tester->vsaSettings->vsaPort->enabled = 1;
    EXPECT_EQ(HXEXT_MpsTxSequenceBuild(expected, captureUs, zero, zero, count, 1, kPort1, -20.0),
              0);
    const int initiated = HXEXT_MpsInitiateCapture();
    if (initiated != 0) return initiated;
    return HXEXT_MpsFinishCapture();
}

int PbSweepRun(Station&) {
    return PbSweep(kAround54Mbps, kPort1);
}

TEST(StatusZeroRefusalTest, ErrorTextsWithStatusZeroGiveTheRefusalsCode) {
    struct Case {
        const char* preset;
        const char* prefix;
        int (*run)(Station&);
        int expected;
    };
    const Case cases[] = {
        // A step whose generator level or frequency was never set is not added.
        {"pb", "rare_vsg_init", PbSweepRun, 14},
        {"pb", "rare_vsg_set_freq", PbSweepRun, 14},
        {"pb", "rare_vsg_set_amp", PbSweepRun, 14},
        // No regulation table: no step can be played at its level.
        {"pb", "rare_vsg_get_table", PbSweepRun, -113},
        {"pb", "rare_vsa_set_amp", OneStepTxCapture, 14},
        {"pb", "rare_vsa_set_trig_level", OneStepTxCapture, 14},
        // Nothing armed: no capture is read as the DUT's power. The PB's
        // driver sends the same mode command when it enters the sequence.
        {"pb", "L2_RX_MODE_SYNC=3", OneStepTxCapture, -115},
        {"et", "L2_RX_MODE_SYNC=3", OneStepTxCapture, 5},
        {"mimo", "L2_RX_MODE_SYNC=3", OneStepTxCapture, 5},
        {"et", "SYS_RUN_ARM", OneStepTxCapture, 5},
        {"mimo", "SYS_RUN_ARM", OneStepTxCapture, 5},
        // The finish's sync phase: the capture is ended all the same.
        {"et", "L2_RX_MODE_SYNC=0", OneStepTxCapture, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " " + c.prefix);
        sim::Bench bench;
        ASSERT_TRUE(sim::Bench::Preset(c.preset, bench));
        Station station(bench);
        ASSERT_EQ(station.Initialize(), 0);
        ASSERT_TRUE(sim::SetFault(station.tester->faults(), "error_text_prefix", c.prefix));
        EXPECT_EQ(c.run(station), c.expected);
        EXPECT_EQ(HXEXT_MpsFinishCapture(), 24);  // nothing is left initiated

        station.tester->faults() = sim::Faults{};
        EXPECT_EQ(c.run(station), 0);
    }
}

}  // namespace
}  // namespace e2e
