// The PB sweep on the PB driver, with the tester scripted as a PB switch.
#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "drivers/pb/CRuvOr_PB.h"
#include "per_readout.h"
#include "rounds_transcripts.h"
#include "sweep_fixture.h"

using ::testing::ElementsAre;
using namespace dizevizi;

namespace {

struct PbStepResult {
    unsigned sent, received, level1, level2;
};

// The result table the PB sequencer hands back: 128 records of 16 bytes,
// byte 15 first, as hex text.
std::string PbResultTable(const std::vector<PbStepResult>& steps) {
    std::string text;
    for (int n = 0; n < 128; ++n) {
        const PbStepResult r = n < static_cast<int>(steps.size()) ? steps[n] : PbStepResult{};
        // Byte 15 first: each little-endian 16-bit field reads high byte first.
        char record[33];
        std::snprintf(record, sizeof record, "%016X%04X%04X%04X%04X", 0u, r.level2 & 0xFFFF,
                      r.level1 & 0xFFFF, r.received & 0xFFFF, r.sent & 0xFFFF);
        text += record;
    }
    return text;
}

class RxPerPbHardwareTest : public SweepTest {
protected:
    void SetUp() override {
        SweepTest::SetUp();
        ScriptAsPbSwitch(tester);
        // One valid regulation row per step.
        std::vector<double> table;
        for (int row = 0; row < 8; ++row) {
            const std::vector<double> cols = {row + 1.0, 0, 0, 3, 0.5, 7, 0, 0, 0, 1};
            table.insert(table.end(), cols.begin(), cols.end());
        }
        tester.SetVsgTable(8, 10, table);
        // A sequencer that played nothing, for tests that script no results.
        tester.Handler([](const std::string& command, ScriptedReply& reply) {
            if (command != "MPS_DAT_VSG_GET") return false;
            reply.text = PbResultTable({});
            return true;
        });
        Install(new RuvOr::CRuvOr_PB, HXEXT_MODEL_PB, "HXP10423");
    }
};

TEST_F(RxPerPbHardwareTest, SweepWithLeadStepCollectsTheStepResults) {
    // Step 1 is the lead step; steps 2 to 4 are measured.
    tester.On("MPS_DAT_VSG_GET",
              PbResultTable(
                  {{1, 1, 0, 0}, {100, 99, 800, 400}, {100, 98, 800, 400}, {100, 97, 800, 400}}));
    Entries e;
    e.Add(5, -60, -64, 2, 100, RuvOr::RUVOR_PORT_1);

    ASSERT_EQ(RxPerPb(e, -30.0), 0);

    EXPECT_THAT(
        tester.Lines("MW rare_vsg_set_amp"),
        ElementsAre("MW rare_vsg_set_amp 1 -60.000000", "MW rare_vsg_set_amp 2 -60.000000",
                    "MW rare_vsg_set_amp 3 -62.000000", "MW rare_vsg_set_amp 4 -64.000000"));
    EXPECT_EQ(tester.Count("MPS_DAT_VSG_SET"), 1);
    EXPECT_EQ(VsgPort().rfGainDb, -60.0);

    const PerReadout r = PerReadout::Read(PerReadout::kPb, 0);
    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(r.steps, 3);
    EXPECT_THAT(std::vector<int>(r.sent, r.sent + 3), ElementsAre(100, 100, 100));
    EXPECT_THAT(std::vector<int>(r.received, r.received + 3), ElementsAre(99, 98, 97));
    EXPECT_DOUBLE_EQ(r.per[2], 3.0);
    EXPECT_DOUBLE_EQ(r.power1[0], 10.0);
    EXPECT_DOUBLE_EQ(r.power2[0], 5.0);
    EXPECT_DOUBLE_EQ(r.level[1][0], -62.0);  // receive steps carry no gain offset
}

// Steps whose regulation row is invalid play with the others but are stored
// as not measured (1116 after the counters); with no measured step
// regulated nothing plays (-113). The lead step (row 1) is not measured.
TEST_F(RxPerPbHardwareTest, StepsWithoutAValidRegulationRowAreNotMeasured) {
    struct Case {
        std::vector<int> invalidRows;  // 1-based
        bool tableRefused;
        int expected;
        std::vector<int> sent;
    } cases[] = {
        {{3}, false, 1116, {100, 0, 100}},
        {{1}, false, 0, {100, 100, 100}},
        {{2, 3, 4}, false, -113, {0, 0, 0}},
        {{}, true, -113, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<double> table;
        for (int row = 1; row <= 8; ++row) {
            bool invalid = false;
            for (int r : c.invalidRows) invalid = invalid || r == row;
            const std::vector<double> cols = {double(row), 0, 0, 3, 0.5,
                                              7,           0, 0, 0, invalid ? 0.0 : 1.0};
            table.insert(table.end(), cols.begin(), cols.end());
        }
        tester.SetVsgTable(8, 10, table);
        tester.OnMiddleware("rare_vsg_get_table", c.tableRefused ? 1 : 0);
        tester.On(
            "MPS_DAT_VSG_GET",
            PbResultTable(
                {{1, 1, 0, 0}, {100, 99, 800, 400}, {100, 98, 800, 400}, {100, 97, 800, 400}}));
        tester.ClearTranscript();
        Entries e;
        e.Add(5, -60, -64, 2, 100, RuvOr::RUVOR_PORT_1);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(RxPerPb(e, -30.0), c.expected);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(tester.Count("TxDone") > 0, c.expected != -113);
        const PerReadout r = PerReadout::Read(PerReadout::kPb, 0);
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(std::vector<int>(r.sent, r.sent + 3), c.sent);
        for (int k = 0; k < 3; ++k) {
            if (c.sent[k] == 0) {
                EXPECT_EQ(r.received[k], 0) << k;
                EXPECT_EQ(r.per[k], 100.0) << k;
            }
        }
    }
}

TEST_F(RxPerPbHardwareTest, KeptSequenceModeIsEnteredOnceOverTwoSweeps) {
    ASSERT_EQ(HXEXT_DBG_KeepVsaVsgInSequenceMode(1), 0);
    tester.On("MPS_DAT_VSG_GET", PbResultTable({{1, 1, 0, 0}, {10, 10, 0, 0}, {10, 9, 0, 0}}));
    Entries e;
    e.Add(0, -60, -62, 2, 10, RuvOr::RUVOR_PORT_2);
    ASSERT_EQ(RxPerPb(e), 0);
    EXPECT_EQ(tester.Count("L2_TX_MODE_TRIGGER=5"), 1);  // entered
    const int disarmsOfFirst = tester.Count("L2_TX_MODE_TRIGGER=0");
    EXPECT_EQ(disarmsOfFirst, 1);  // only the reset before the run

    tester.ClearTranscript();
    ASSERT_EQ(RxPerPb(e), 0);
    EXPECT_EQ(tester.Count("L2_TX_MODE_TRIGGER=5"), 0);
    EXPECT_EQ(tester.Count("L2_TX_MODE_TRIGGER=0"), 0);
    EXPECT_EQ(tester.Count("MPS_DAT_VSG_SET"), 1);  // still built and loaded
}

TEST_F(RxPerPbHardwareTest, UnfinishedTransmissionIsStoppedWhenTheBudgetRunsOut) {
    tester.TxDoneNever();
    Entries e;
    e.Add(0, -60, -70, 2, 100, RuvOr::RUVOR_PORT_1).Add(0, -60, -60, 0, 100, RuvOr::RUVOR_PORT_1);
    ASSERT_EQ(RxPerPb(e), 1115);
    // 7 steps x 100 packets x 30 ms = 21 s, counted as 50 ms per poll.
    EXPECT_EQ(tester.Count("TxDone"), 420);
    // Results are read back by the stop (and by the resets before and after).
    EXPECT_EQ(tester.Count("MPS_DAT_VSG_GET"), 3);
}

TEST_F(RxPerPbHardwareTest, CwGainsAreNotSupported) {
    EXPECT_EQ(HXEXT_MpsSetVsgCW(0, 0, -30.0), 21);
    EXPECT_EQ(VsgPort().rfGainDb, -30.0);
    EXPECT_EQ(Store().perVsgAttenuation[0][0], 0.0);
    EXPECT_THAT(Store().perPortGainError[0][0], ElementsAre(0.0, 0.0, 0.0, 0.0));
}

// The PB sweep as rounds: the mode is entered once, and left by the end,
// without the debug switch that keeps it.
TEST_F(RxPerPbHardwareTest, RoundsEnterTheSequenceModeOnce) {
    tester.On("MPS_DAT_VSG_GET", PbResultTable({{1, 1, 0, 0}, {10, 10, 0, 0}, {10, 9, 0, 0}}));
    Entries e;
    e.Add(0, -60, -62, 2, 10, RuvOr::RUVOR_PORT_2);
    const RoundsTranscripts t = PlaySweepThenRounds(tester, [&] { return RxPerPb(e); });
    ExpectRoundsCutTheSweep(t, {"L2_TX_MODE_TRIGGER=5", "L2_TX_MODE_TRIGGER=0", "SYS_RUN_ARM"},
                            {"MW rare_vsg_set_amp", "MPS_DAT_VSG_SET", "TxDone"});
    EXPECT_EQ(CountPrefix(t.end, "L2_TX_MODE_TRIGGER=0"), 2);  // the exit and the reset
    EXPECT_FALSE(State().rxSeqEntered);
    const PerReadout r = PerReadout::Read(PerReadout::kPb, 0);
    ASSERT_EQ(r.rc, 0);
    EXPECT_THAT(std::vector<int>(r.received, r.received + 2), ElementsAre(10, 9));
}

}  // namespace
