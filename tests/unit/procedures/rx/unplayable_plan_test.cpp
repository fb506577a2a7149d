// Plans nobody can play: every sweep refuses them with 25 before it touches
// the switch, the tester or the results of the last run.
#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <string>

#include "per_readout.h"
#include "procedures/rx/rx_sweep_state.h"
#include "sweep_fixture.h"

using namespace dizevizi;

namespace {

class UnplayablePlanTest : public SweepTest {
protected:
    enum Sweep { kGeneric, kPb, kEt };

    int Run(Sweep sweep, Entries& e, double trigger) {
        switch (sweep) {
            case kGeneric:
                return RxPer(e);
            case kPb:
                return RxPerPb(e, trigger);
            case kEt:
                return RxPerEt(e, trigger);
        }
        return -1;
    }
};

TEST_F(UnplayablePlanTest, EverySweepRefusesWith25AndLeavesTheLastResults) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        int packets;
        int segment;
        int port;  // a mask for the generic sweep, an identifier for the others
        double trigger;
        bool genericOnly;
        bool notGeneric;  // the generic sweep takes no trigger level
    } cases[] = {
        {"negative packets", -1, 0, 0x1, -30.0, false, false},
        {"INT_MIN packets", INT_MIN, 0, 0x1, -30.0, false, false},
        {"segment -1", 100, -1, 0x1, -30.0, false, false},
        {"segment 32", 100, 32, 0x1, -30.0, false, false},
        {"segment INT_MAX", 100, INT_MAX, 0x1, -30.0, false, false},
        {"segment INT_MIN", 100, INT_MIN, 0x1, -30.0, false, false},
        {"mask without a port", 100, 0, 0x0, -30.0, true, false},
        {"mask beyond port 4", 100, 0, 0x10, -30.0, true, false},
        {"mask with a bit beyond port 4", 100, 0, 0x11, -30.0, true, false},
        {"trigger NaN", 100, 0, 0x2, nan, false, true},
        {"trigger +inf", 100, 0, 0x2, HUGE_VAL, false, true},
        {"trigger -inf", 100, 0, 0x2, -HUGE_VAL, false, true},
    };
    const struct {
        Sweep sweep;
        int model;
    } sweeps[] = {{kGeneric, HXEXT_MODEL_MIMO}, {kPb, HXEXT_MODEL_PB}, {kEt, HXEXT_MODEL_ET}};
    for (const auto& s : sweeps) {
        for (const Case& c : cases) {
            if (c.genericOnly && s.sweep != kGeneric) continue;
            if (c.notGeneric && s.sweep == kGeneric) continue;
            Recording(s.model);
            // A good run first: its results must stay readable.
            Entries good;
            good.Add(0, -60, -62, 2, 10, 0x2).Add(0, -60, -60, 0, 10, 0x2);
            ASSERT_EQ(Run(s.sweep, good, -30.0), 0) << c.what;
            tester.ClearTranscript();
            // The bad value stands in the second entry.
            Entries e;
            e.Add(0, -60, -62, 2, 10, 0x2).Add(c.segment, -60, -60, 0, c.packets, c.port);
            EXPECT_EQ(Run(s.sweep, e, c.trigger), 25) << s.sweep << " " << c.what;
            EXPECT_TRUE(tester.transcript.empty()) << s.sweep << " " << c.what;
            EXPECT_EQ(Store().perTestCount, 2) << s.sweep << " " << c.what;
            EXPECT_EQ(Store().perPacketsSent[0][1], 10) << s.sweep << " " << c.what;
        }
    }
}

TEST_F(UnplayablePlanTest, ContinuousOutputLooksOnlyAtItsOneEntry) {
    Recording(HXEXT_MODEL_MIMO);
    Entries e;
    // Entry 0 holds the level; the segment takes no part, later entries none.
    e.Add(-1, -40, -40, 0, 0, 0x1).Add(99, -60, -60, 0, -5, 0x40);
    EXPECT_EQ(RxPer(e), 0);
    e.ports[0] = 0;
    EXPECT_EQ(RxPer(e), 25);
}

// A PB sweep leaves the sequence mode; an ET station detected after it in
// the same process must reset and enter it again.
TEST_F(UnplayablePlanTest, PbSweepThenEtStationResetsAndEntersAgain) {
    Recording(HXEXT_MODEL_PB);
    Entries e;
    e.Add(0, -60, -62, 2, 10, RuvOr::RUVOR_PORT_1);
    ASSERT_EQ(RxPerPb(e), 0);
    EXPECT_FALSE(State().rxSeqEntered);

    DetectZ21Hardware("HXEX1234", HXEXT_MODEL_ET);
    Recording(HXEXT_MODEL_ET);
    tester.ClearTranscript();
    ASSERT_EQ(RxPerEt(e), 0);
    EXPECT_EQ(tester.Count("RuvOr_SeqEnter 1"), 1);
    EXPECT_EQ(tester.Lines("RuvOr_SeqReset").size(), 2u);

    // Kept entered on purpose by the PB: HXEXT_Init and detection both
    // stand before a switch that is not in sequence mode.
    Recording(HXEXT_MODEL_PB);
    ASSERT_EQ(HXEXT_DBG_KeepVsaVsgInSequenceMode(1), 0);
    ASSERT_EQ(RxPerPb(e), 0);
    ASSERT_TRUE(State().rxSeqEntered);
    ASSERT_EQ(HXEXT_Init(&tester), 0);
    EXPECT_FALSE(State().rxSeqEntered);
    State().rxSeqEntered = true;
    DetectZ21Hardware("HXEX1234", HXEXT_MODEL_ET);
    EXPECT_FALSE(State().rxSeqEntered);
}

TEST_F(UnplayablePlanTest, AFailedRunLeavesNoCountOfAnEarlierRun) {
    RecordingDriver& d = Recording(HXEXT_MODEL_MIMO);
    Entries e;
    e.Add(0, -50, -53, 3, 100, 0x1);
    d.received = [](unsigned) { return 90u; };
    ASSERT_EQ(RxPer(e), 0);
    ASSERT_EQ(Store().perPacketsReceived[0][1], 90);
    // The same plan again; the second step's getters fail.
    Recording(HXEXT_MODEL_MIMO)
        .Fail("RuvOr_SeqResultSentGet", 0)
        .Fail("RuvOr_SeqResultSentGet", -100);
    EXPECT_EQ(RxPer(e), -100);
    EXPECT_EQ(Store().perPacketsSent[0][1], 0);
    EXPECT_EQ(Store().perRate[0][1], 100.0);
    EXPECT_EQ(Store().perPacketsSent[0][0], 100);
}

TEST_F(UnplayablePlanTest, AStepNeverMeasuredReadsAsPer100FromTheStart) {
    // The fixture leaves the store as the library loads it. The CW output
    // records a step it does not measure: its PER must not read 0 %.
    Recording(HXEXT_MODEL_ET);
    ASSERT_EQ(HXEXT_MpsSetVsgCW(0, 0, -30.0), 0);
    const PerReadout r = PerReadout::Read(PerReadout::kGeneric, 0);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.sent[0], 0);
    EXPECT_EQ(r.per[0], 100.0);
}

}  // namespace
