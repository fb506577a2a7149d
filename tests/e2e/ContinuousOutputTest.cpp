// Continuous output of the receiver sweeps (a first packet count of 0): one
// VSG level, a gain on each port, and readers that report what each DUT port
// really receives.
#include "firmware.h"
#include "station.h"

namespace e2e {
namespace {

// Stands for a port that is switched off, both as the gain requested from the box and as the level
// the readers report. It is compared exactly, because it is a marker and not a measurement.
constexpr double kOff = -999.0;
// All four values differ, so a reader or gain that mixes up two ports shows.
const double kOffsets[4] = {1.0, -0.5, 0.5, -1.0};  // highest 1.0

// Level the DUT behind box channel `ch` receives from the applied generator.
double LevelAtPort(sim::SimulatedTester& tester, unsigned ch) {
    // Adds the applied VSG gain to the gain the box really gives, not the one requested, so the
    // readers are held against what arrives at the port.
    const sim::Firmware& fw = tester.firmware();
    return fw.applied.vsgPort.rfGainDb + fw.box.ActualGainDb(ch);
}

// A generic sweep of `entries` entries asking for continuous output at `level`
// on the ports of `mask`.
int GenericContinuous(double level, int mask, int entries, double* step) {
    // Only the first entry has a packet count of 0. The other two carry 300 packets and other
    // levels, so running them by mistake would leave further results behind.
    const int segment[3] = {0, 0, 0}, packets[3] = {0, 300, 300}, masks[3] = {mask, 0xF, 0xF};
    const double start[3] = {level, -60.0, -60.0}, stop[3] = {level - 5.0, -50.0, -50.0};
    return HXEXT_MpsRxPer(segment, start, stop, step, packets, masks, entries);
}

int EtContinuous(double level, int dutPort) {
    // The stop lies 5 dB below the start with a step of 1 dB, which would make several levels in a
    // counted sweep; the caller expects a single one.
    const int segment = 0, packets = 0;
    const double stop = level - 5.0;
    double step = 1.0;
    return HXEXT_MpsRxPer_ET(&segment, &level, &stop, &step, &packets, &dutPort, 1, -25.0, nullptr,
                             false);
}

TEST(ContinuousOutputTest, GenericSweepHoldsOneLevelOnTheEnabledPorts) {
    struct Case {
        const char* name;
        sim::Bench bench;
        double level, vsgLevel;  // the model's VSG level for level + highest offset
        // Bit p enables port p: 0x5 is ports 0 and 2.
        int mask;
    };
    // The VSG level follows from the level plus the highest offset: -50 + 1 = -49 dBm takes 0 dB
    // on the MIMO bench but -10 dB on the Zelb.
    const Case cases[] = {
        {"MIMO mid", sim::Bench::mimo(), -50.0, 0.0, 0x5},
        {"MIMO low", sim::Bench::mimo(), -70.0, -40.0, 0xF},
        {"MIMO high", sim::Bench::mimo(), -12.0, 10.0, 0x2},
        {"Zelb mid", sim::Bench::zelb(), -50.0, -10.0, 0xA},
    };
    for (const Case& c : cases) {
        Station station(c.bench);
        ASSERT_EQ(station.Initialize(), 0) << c.name;
        ASSERT_EQ(
            HXEXT_MpsSetDutPortPowerLevelOffset(kOffsets[0], kOffsets[1], kOffsets[2], kOffsets[3]),
            0);
        double step[3] = {1.0, 1.0, 1.0};
        ASSERT_EQ(GenericContinuous(c.level, c.mask, 3, step), 0) << c.name;
        // The step array is written by the call: the 1.0 passed in comes back as 0 for the entry
        // that ran.
        EXPECT_EQ(step[0], 0.0) << c.name;

        const sim::Firmware& fw = station.tester->firmware();
        EXPECT_EQ(fw.applied.vsgPort.rfGainDb, c.vsgLevel) << c.name;
        EXPECT_EQ(fw.applied.vsgPort.enabled, 1) << c.name;

        double level[200][4];
        int sent[200], received[200], steps = 0;
        double per[200];
        ASSERT_EQ(HXEXT_MpsGetRxPerResults(0, level, sent, received, per, &steps), 0);
        ASSERT_EQ(steps, 1) << c.name;
        EXPECT_EQ(HXEXT_MpsGetRxPerResults(1, level, sent, received, per, &steps), 15)
            << c.name << ": continuous output runs the first entry only";
        for (unsigned p = 0; p < 4; ++p) {
            const double gain = fw.box.channel(p).requestedGainDb;
            if ((c.mask & (1 << p)) == 0) {
                // A port that is off is reported as taking no part.
                EXPECT_EQ(gain, kOff) << c.name << " port " << p;
                EXPECT_EQ(level[0][p], kOff) << c.name << " port " << p;
                continue;
            }
            // The port gain makes up the distance from the VSG level to the target. For "MIMO
            // mid", port 0 gets 1 - (0 + 50) = -49 dB and port 2 gets 0.5 - 50 = -49.5 dB.
            EXPECT_NEAR(gain, kOffsets[p] - (c.vsgLevel - c.level), 0.005)
                << c.name << " port " << p;
            // The reported level must follow the real gain closely, while the check against the
            // requested level below leaves 0.5 dB for the box's deviation from its request.
            EXPECT_NEAR(level[0][p], LevelAtPort(*station.tester, p), 0.006)
                << c.name << " port " << p;
            EXPECT_NEAR(level[0][p], c.level + kOffsets[p], 0.5) << c.name << " port " << p;
        }
    }
}

TEST(ContinuousOutputTest, EtSweepHoldsOneLevelOnItsPort) {
    for (int dutPort : {kPort1, kPort2}) {
        Station station(sim::Bench::et());
        ASSERT_EQ(station.Initialize(), 0);
        ASSERT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(kOffsets[0], kOffsets[1], 0.0, 0.0), 0);
        // The VSG level is the same for both ports, although port 2's own offset is -0.5: the
        // highest offset decides, not that of the port in use. Port 1 then gets 1 - 40 = -39 dB
        // and port 2 gets -40.5 dB.
        const double target = -50.0, vsgLevel = -10.0;  // the ET's level for -49 dBm
        ASSERT_EQ(EtContinuous(target, dutPort), 0);

        sim::SimulatedTester& tester = *station.tester;
        EXPECT_EQ(tester.firmware().applied.vsgPort.rfGainDb, vsgLevel);
        const int on = dutPort - kPort1, off = 1 - on;
        // The two DUT ports sit on box channels 0 and 3, while the results keep them in columns 0
        // and 1, so gains are looked up through this table and levels are not.
        const unsigned channel[2] = {0, 3};
        const sim::AttenuatorBox& box = tester.firmware().box;
        EXPECT_NEAR(box.channel(channel[on]).requestedGainDb, kOffsets[on] - (vsgLevel - target),
                    0.005);
        EXPECT_EQ(box.channel(channel[off]).requestedGainDb, kOff);

        double level[200][4], p1[200], p2[200], per[200];
        int sent[200], received[200], steps = 0;
        ASSERT_EQ(HXEXT_MpsGetRxPerResults_ET(0, level, sent, received, p1, p2, per, &steps), 0);
        ASSERT_EQ(steps, 1);
        EXPECT_NEAR(level[0][on], LevelAtPort(tester, channel[on]), 0.006) << "port " << dutPort;
        EXPECT_NEAR(level[0][on], target + kOffsets[on], 0.5);
        EXPECT_EQ(level[0][off], kOff) << "port " << dutPort;  // switched off
        EXPECT_EQ(level[0][2], kOff);                          // the ET has no third or fourth port
        EXPECT_EQ(level[0][3], kOff);
    }
}

TEST(ContinuousOutputTest, RefusedContinuousOutputGivesItsCode) {
    struct Case {
        const char* name;
        sim::Bench bench;
        bool generic, vsgOff;
        int expected;
    };
    // The generic cases ask only for ports 0 and 1, yet the ET and PB benches refuse them with 21:
    // the refusal depends on the bench and not on the mask.
    const Case cases[] = {
        {"generic on ET: no third port", sim::Bench::et(), true, false, 21},
        {"generic on PB: no port gains", sim::Bench::pb(), true, false, 21},
        {"generic, VSG port off", sim::Bench::mimo(), true, true, 12},
        {"ET, VSG port off", sim::Bench::et(), false, true, 12},
    };
    for (const Case& c : cases) {
        Station station(c.bench);
        ASSERT_EQ(station.Initialize(), 0) << c.name;
        // Changed after detection, so that the sweep itself meets the port that is off.
        if (c.vsgOff) station.tester->vsgSettings->vsgPort->port = 1;
        double step = 1.0;
        int rc = c.generic ? GenericContinuous(-50.0, 0x3, 1, &step) : EtContinuous(-50.0, kPort1);
        EXPECT_EQ(rc, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace e2e
