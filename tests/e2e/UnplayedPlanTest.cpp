// PB sweeps whose instrument did not play the plan they were given: the
// sweep says so with a code, and a step whose counters are not this plan's
// reads as not measured.
#include "sweeps.h"

namespace e2e {
namespace {

// Half-length register replies ("11" for "1152") are complete numbers: the
// mode register is written wrong and the second sweep never plays. The
// read-back then still holds the first sweep's counters.
TEST(UnplayedPlanTest, PbSweepThatDidNotPlayItsPlanGives1115AndMarksItsSteps) {
    Station station(sim::Bench::pb());
    ASSERT_EQ(station.Initialize(), 0);
    const Sweep a{kSegment54Mbps, -77.0, -68.0, 1.0, 256};
    ASSERT_EQ(PbSweep(a, kPort1), 0);

    station.tester->faults().replyFault = sim::ReplyFault::Half;
    station.tester->faults().replyFaultPrefix = "L1_VSG_REG_GET";
    const Sweep b{kSegment54Mbps, -77.0, -68.0, 1.0, 193};
    EXPECT_EQ(PbSweep(b, kPort2), 1115);
    const PerResults r = ReadResults(Reader::Pb, 0);
    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(r.steps, 10);
    for (int k = 0; k < r.steps; ++k) {
        EXPECT_EQ(r.sent[k], 0) << "step " << k;
        EXPECT_EQ(r.received[k], 0) << "step " << k;
        EXPECT_EQ(r.per[k], 100.0) << "step " << k;
    }

    // Once the replies are whole again the same handle measures.
    station.tester->faults() = sim::Faults{};
    ASSERT_EQ(PbSweep(b, kPort2), 0);
    const PerResults again = ReadResults(Reader::Pb, 0);
    for (int k = 0; k < again.steps; ++k) EXPECT_EQ(again.sent[k], 193) << "step " << k;
}

// A free-running PB sweep whose link drops at any point of its run: it
// ends with a code, and every step reads as played to plan or as not
// measured, never with a count nobody planned.
TEST(UnplayedPlanTest, FreeRunningPbSweepThatLosesItsLinkLeavesNoCountNobodyPlanned) {
    const Sweep s{kSegment54Mbps, -77.0, -68.0, 1.0, 100};
    auto run = [&] {
        double step = s.step;
        int port = kPort1;
        return HXEXT_MpsRxPer_PB(&s.segment, &s.start, &s.stop, &step, &s.packets, &port, 1, -40.0,
                                 true);
    };
    unsigned long commands = 0;
    {
        Station clean(sim::Bench::pb());
        ASSERT_EQ(clean.Initialize(), 0);
        const unsigned long before = clean.tester->exchanges();
        ASSERT_EQ(run(), 0);
        commands = clean.tester->exchanges() - before;
    }
    for (unsigned long left = 0; left < commands; ++left) {
        SCOPED_TRACE("link drops after " + std::to_string(left));
        Station station(sim::Bench::pb());
        ASSERT_EQ(station.Initialize(), 0);
        station.tester->faults().linkCommandsLeft = static_cast<int>(left);
        EXPECT_NE(run(), 0);
        const PerResults r = ReadResults(Reader::Pb, 0);
        for (int k = 0; k < r.steps; ++k) {
            if (r.sent[k] == s.packets) continue;
            EXPECT_EQ(r.sent[k], 0) << "step " << k;
            EXPECT_EQ(r.received[k], 0) << "step " << k;
            EXPECT_EQ(r.per[k], 100.0) << "step " << k;
        }
    }
}

}  // namespace
}  // namespace e2e
