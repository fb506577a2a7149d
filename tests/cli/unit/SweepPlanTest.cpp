// Planning sweeps: the levels of an entry, and splitting long plans into
// sweeps that each finish within their procedure's wait.
#include <gtest/gtest.h>

#include <cmath>

#include "plan/sweep_split.h"

namespace bench_tool {
namespace {

// One packet of 6 Mb/s (1360 us airtime and 34 us gap) on segment 0.
SweepTiming Timing(SweepKind kind) {
    SweepTiming t;
    t.kind = kind;
    t.packetUs = {1394.0};
    t.latencyMs = 1;
    return t;
}

SweepEntry Entry(double start, double stop, double step, int packets, int port = 1) {
    SweepEntry e;
    e.start = start;
    e.stop = stop;
    e.step = step;
    e.packets = packets;
    e.port = port;
    return e;
}

TEST(SweepPlanTest, LevelsAsTheProceduresPlanThem) {
    EXPECT_EQ(PlannedLevels(Entry(-50, -60, 3, 1)), (std::vector<double>{-50, -53, -56, -59, -62}));
    EXPECT_EQ(PlannedLevels(Entry(-60, -50, 3, 1)), (std::vector<double>{-60, -57, -54, -51, -48}));
    EXPECT_EQ(PlannedLevels(Entry(-70, -70, 1, 1)), (std::vector<double>{-70}));
    EXPECT_EQ(PlannedLevels(Entry(-70, -80, 0, 1)), (std::vector<double>{-70}));
}

// Every level of the plan is measured once, in plan order, and every chunk
// is what the procedure plans from the chunk's own start, stop and step.
void ExpectSameLevelsInOrder(const std::vector<SweepEntry>& entries,
                             const std::vector<SweepPart>& parts) {
    std::vector<std::pair<size_t, double>> planned, split;
    for (size_t i = 0; i < entries.size(); ++i)
        for (double l : PlannedLevels(entries[i])) planned.push_back({i, l});
    for (const SweepPart& part : parts)
        for (const PlanChunk& c : part.chunks) {
            EXPECT_EQ(PlannedLevels(c.sub).size(), c.levels.size());
            for (size_t k = 0; k < c.levels.size(); ++k) {
                EXPECT_NEAR(PlannedLevels(c.sub)[k], c.levels[k], 1e-9);
                split.push_back({c.entry, c.levels[k]});
            }
        }
    EXPECT_EQ(split, planned);
}

TEST(SweepPlanTest, ShortPlanRunsAsOneSweep) {
    std::vector<SweepEntry> entries{Entry(-80, -96, 0.5, 200)};
    std::vector<SweepPart> parts;
    ASSERT_EQ(SplitPlan(entries, Timing(SweepKind::ET), parts), "");
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_EQ(parts[0].chunks.size(), 1u);
    EXPECT_EQ(parts[0].steps, 34u);  // 33 levels and the lead step
    EXPECT_NEAR(parts[0].playbackMs, (33 * 200 + 1) * 1.394, 1e-6);
    EXPECT_EQ(parts[0].waitMs, 30000.0);
}

TEST(SweepPlanTest, LongPlansAreSplitIntoSweepsThatFit) {
    const struct {
        const char* name;
        SweepKind kind;
        std::vector<SweepEntry> entries;
        size_t minParts;
    } cases[] = {
        // 161 levels of 1000 packets: 224 s of playback.
        {"generic, long playback", SweepKind::Generic, {Entry(-60, -100, 0.25, 1000)}, 8},
        {"generic, more than 200 steps in an entry",
         SweepKind::Generic,
         {Entry(-40, -100, 0.25, 1)},
         1},
        {"generic, more than 256 steps",
         SweepKind::Generic,
         {Entry(-40, -89.5, 0.5, 1), Entry(-40, -89.5, 0.5, 1, 2), Entry(-40, -89.5, 0.5, 1, 3)},
         2},
        {"generic, more than 30 entries", SweepKind::Generic,
         std::vector<SweepEntry>(31, Entry(-70, -70, 0, 5)), 2},
        // A budget per packet of every step: one sweep per port.
        {"PB, budget per packet",
         SweepKind::PB,
         {Entry(-80, -96, 0.5, 200), Entry(-80, -96, 0.5, 200, 2)},
         2},
        {"ET, one port per sweep (and sweep kept apart by port)",
         SweepKind::ET,
         {Entry(-85, -95, 1, 100), Entry(-85, -95, 1, 100, 2), Entry(-85, -86, 1, 100)},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SweepTiming timing = Timing(c.kind);
        std::vector<SweepPart> parts;
        ASSERT_EQ(SplitPlan(c.entries, timing, parts), "");
        EXPECT_GE(parts.size(), c.minParts);
        ExpectSameLevelsInOrder(c.entries, parts);
        for (const SweepPart& part : parts) {
            EXPECT_LE(part.chunks.size(), 30u);
            EXPECT_LE(part.steps, 256u);
            EXPECT_LE(part.playbackMs, timing.fill * part.waitMs);
            for (const PlanChunk& chunk : part.chunks) {
                EXPECT_LE(chunk.levels.size(), 200u);
                if (OnePortPerSweep(c.kind)) {
                    EXPECT_EQ(chunk.sub.port, part.chunks[0].sub.port);
                }
            }
        }
    }
}

TEST(SweepPlanTest, PbWaitCountsThePacketsOfEveryStep) {
    std::vector<SweepPart> parts;
    ASSERT_EQ(
        SplitPlan({Entry(-80, -80, 0, 100), Entry(-81, -81, 0, 100)}, Timing(SweepKind::PB), parts),
        "");
    ASSERT_EQ(parts.size(), 1u);
    // 6000 ms of budget at 50 + 4 x 1 ms per poll: 112 polls of 10 ms, the
    // last of which must see the end.
    EXPECT_EQ(parts[0].waitMs, 1110.0);
    EXPECT_NEAR(parts[0].playbackMs, 2 * 101 * 1.394, 1e-6);
}

// The splitter's limits and waits are the ones the library publishes: the
// fixed wait of the polls, and the PB's budget for every packet of every
// measured step, counted per poll with the start's exchanges.
TEST(SweepPlanTest, WaitsAndLimitsAreTheLibrarysPublishedTiming) {
    const std::vector<PlanChunk> none;
    for (SweepKind kind : {SweepKind::Generic, SweepKind::ET})
        EXPECT_EQ(WaitMs(none, Timing(kind)), SweepFact(kind, HXEXT_RX_FACT_WAIT_POLLS) *
                                                  SweepFact(kind, HXEXT_RX_FACT_POLL_SLEEP_MS));

    SweepTiming pb = Timing(SweepKind::PB);
    pb.latencyMs = 20;
    std::vector<SweepPart> parts;
    const SweepEntry fine = Entry(-84, -96.75, 0.05, 1000);
    ASSERT_EQ(SplitPlan({fine}, pb, parts), "");
    ASSERT_EQ(parts.size(), 3u);
    const size_t held = static_cast<size_t>(SweepFact(SweepKind::PB, HXEXT_RX_FACT_SEQUENCE_STEPS));
    EXPECT_EQ(parts[0].steps, held);
    EXPECT_EQ(parts[1].steps, held);
    const double measured = (held - 1) * 1000.0;
    const double polls =
        std::ceil(SweepFact(SweepKind::PB, HXEXT_RX_FACT_BUDGET_MS_PER_PACKET) * measured /
                  (SweepFact(SweepKind::PB, HXEXT_RX_FACT_BUDGET_MS_PER_POLL) + 4 * 20.0));
    EXPECT_EQ(parts[0].waitMs, (polls - 1) * SweepFact(SweepKind::PB, HXEXT_RX_FACT_POLL_SLEEP_MS));
    const double lead = SweepFact(SweepKind::PB, HXEXT_RX_FACT_LEAD_PACKETS);
    EXPECT_NEAR(parts[0].playbackMs, (measured + lead) * 1.394, 1e-6);
    EXPECT_TRUE(KeepsSequenceMode(SweepKind::PB));
    EXPECT_FALSE(KeepsSequenceMode(SweepKind::ET));
}

TEST(SweepPlanTest, PbSweepsFitItsSequencerOf128StepsWithTheLeadSteps) {
    // Fine steps of many packets: more levels than the PB's sequencer holds
    // with the lead step.
    std::vector<SweepPart> parts;
    ASSERT_EQ(SplitPlan({Entry(-80, -80.2, 0.001, 200)}, Timing(SweepKind::PB), parts), "");
    size_t levels = 0;
    for (const SweepPart& part : parts) {
        EXPECT_LE(part.steps, 128u);
        for (const PlanChunk& c : part.chunks) levels += c.levels.size();
    }
    EXPECT_EQ(levels, 201u);
    EXPECT_GT(parts.size(), 1u);
}

TEST(SweepPlanTest, PlansThatCannotRunSayWhy) {
    std::vector<SweepPart> parts;
    SweepTiming slowPb = Timing(SweepKind::PB);
    slowPb.latencyMs = 1000;
    // A step too long for one sweep, with the advice that helps: the fixed
    // wait of the ET takes fewer packets, the PB's wait grows with the
    // packets and shrinks with the exchange latency.
    const struct {
        SweepEntry entry;
        SweepTiming timing;
        const char* advice;
    } tooLong[] = {
        {Entry(-80, -80, 0, 30000), Timing(SweepKind::ET), "use fewer packets per step"},
        {Entry(-80, -80, 0, 30000), Timing(SweepKind::Generic), "use fewer packets per step"},
        {Entry(-80, -80, 0, 1), Timing(SweepKind::PB), "use more packets per step"},
        {Entry(-80, -80, 0, 200), slowPb, "use a smaller --latency-ms"},
    };
    for (const auto& c : tooLong) {
        const std::string why = SplitPlan({c.entry}, c.timing, parts);
        EXPECT_NE(why.find("longer than the sweep waits"), std::string::npos) << why;
        EXPECT_NE(why.find(c.advice), std::string::npos) << why;
    }
    SweepEntry unknownSegment = Entry(-80, -90, 1, 10);
    unknownSegment.segment = 5;
    EXPECT_NE(SplitPlan({unknownSegment}, Timing(SweepKind::ET), parts).find("segment 5"),
              std::string::npos);
}

TEST(SweepPlanTest, EntryChecks) {
    const struct {
        SweepEntry entry;
        const char* complaint;  // "" = accepted
    } cases[] = {
        {Entry(-80, -90, 1, 10), ""},
        {Entry(-80, -90, 1, 10, 3), "ports 1 to 2"},
        {Entry(-80, -90, -1, 10), "magnitude"},
        {Entry(-80, -90, 1, 0), "at least 1"},
        {Entry(-80, NAN, 1, 10), "numbers"},
        {Entry(0, -1e9, 1e-3, 10), "more than"},
        {Entry(-80, -90, 0, 10), "a step of 0 dB cannot go from -80 to -90 dBm"},
        {Entry(-80, -80, 0, 10), ""},
    };
    for (const auto& c : cases) {
        std::string why = CheckEntry(c.entry, 2);
        if (c.complaint[0] == '\0') {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.complaint), std::string::npos) << why;
        }
    }
}

}  // namespace
}  // namespace bench_tool
