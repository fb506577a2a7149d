// The generic receiver sweep, against a driver that records the calls.
#include <gmock/gmock.h>

#include "codes/ruvor_errors.h"
#include "per_readout.h"
#include "sweep_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace dizevizi;

namespace {

// Runs whole generic sweeps through the exported call and checks what they leave behind: the
// return code, the transcript, the tester's VSG settings and the shared result store. The driver's
// lambdas make the instrument's answers depend on step and port. Recording installs a driver for
// the next run, but the transcript, the VSG port and the store belong to the tester or the library
// and live on, so a test with several runs clears or restores them itself.
class RxPerSweepTest : public SweepTest {};

// Mask 0x5 selects DUT ports 1 and 3, mask 0x2 port 2; the driver knows these as ports 2, 6 and 3.
// The first entry expands to -50, -53 and -56, the second to -40 alone, and the driver numbers the
// steps 1 to 4 straight across both entries.
TEST_F(RxPerSweepTest, SequenceRunPlaysThePlanAndFillsTheStore) {
    RecordingDriver& d = Recording(HXEXT_MODEL_MIMO).Created(7);
    // Each step and port pair gets its own error, such as 0.22 for step 2 on port 2, so swapped
    // indices show up in the store.
    d.gainOffset = [](unsigned step, int port) { return step * 0.1 + port * 0.01; };
    // Steps 1..3 are the first entry's (100 packets), 4 the second's (200).
    d.sent = [](unsigned step) { return step <= 3 ? 100u : 200u; };
    // The loss equals the step number: step 3 receives 97 of 100, a PER of 3 %, and step 4
    // receives 196 of 200.
    d.received = [](unsigned step) { return (step <= 3 ? 100u : 200u) - step; };
    tester.TxDoneAfter(2);
    // The offsets shift what is sent to a port: level -50 goes out as -49 on port 1 and -51 on
    // port 3. A port outside the mask gets -999 whatever its offset.
    ASSERT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(1.0, 0.0, -1.0, 0.0), 0);
    Entries e;
    e.Add(3, -50, -56, 3, 100, 0x5).Add(4, -40, -40, 0, 200, 0x2);

    ASSERT_EQ(RxPer(e), 0);

    // Highest level -40 plus the highest offset 1 dB: the model's middle VSG level, 0 dBm.
    const char* trig = "-25,-25,-25,-25";
    // The order is part of the check. Gain offsets are read right after their step is added, and
    // only for its active ports, while trigger levels go to all four ports once the sequence is
    // loaded. The counters are read between stop and delete, and the closing SetTxRx and reset
    // come last.
    std::vector<std::string> expected = {
        "RuvOr_LogLevelSet 0",
        "SetTxRx",
        "RuvOr_SeqReset",
        "RuvOr_SeqCreate 2",
        std::string("RuvOr_SeqStepAddRxMultiPort 7 1,0,1,0 1 100 200 8 3 2412 4 ") + trig +
            " -49,-999,-51,-999",
        "RuvOr_SeqStepGainOffsetGet 7 1 2",
        "RuvOr_SeqStepGainOffsetGet 7 1 6",
        std::string("RuvOr_SeqStepAddRxMultiPort 7 1,0,1,0 1 100 200 8 3 2412 4 ") + trig +
            " -52,-999,-54,-999",
        "RuvOr_SeqStepGainOffsetGet 7 2 2",
        "RuvOr_SeqStepGainOffsetGet 7 2 6",
        std::string("RuvOr_SeqStepAddRxMultiPort 7 1,0,1,0 1 100 200 8 3 2412 4 ") + trig +
            " -55,-999,-57,-999",
        "RuvOr_SeqStepGainOffsetGet 7 3 2",
        "RuvOr_SeqStepGainOffsetGet 7 3 6",
        std::string("RuvOr_SeqStepAddRxMultiPort 7 0,1,0,0 1 200 200 8 4 2412 4 ") + trig +
            " -999,-40,-999,-999",
        "RuvOr_SeqStepGainOffsetGet 7 4 3",
        "RuvOr_SeqLoad 7",
        "RuvOr_SeqTriggerLevelSet 7 2 -25",
        "RuvOr_SeqTriggerLevelSet 7 3 -25",
        "RuvOr_SeqTriggerLevelSet 7 6 -25",
        "RuvOr_SeqTriggerLevelSet 7 7 -25",
        "RuvOr_SeqDualHeadTestPortSet 7 2",
        "RuvOr_SeqEnter 7",
        "RuvOr_SeqStart 7",
        "TxDone",
        "TxDone",
        "TxDone",
        "RuvOr_SeqStop 7",
        "RuvOr_SeqResultSentGet 7 1",
        "RuvOr_SeqResultReceivedGet 7 1",
        "RuvOr_SeqResultSentGet 7 2",
        "RuvOr_SeqResultReceivedGet 7 2",
        "RuvOr_SeqResultSentGet 7 3",
        "RuvOr_SeqResultReceivedGet 7 3",
        "RuvOr_SeqResultSentGet 7 4",
        "RuvOr_SeqResultReceivedGet 7 4",
        "RuvOr_SeqDelete 7",
        "SetTxRx",
        "RuvOr_SeqReset"};
    EXPECT_THAT(tester.transcript, ElementsAreArray(expected));
    EXPECT_EQ(OsMonotonicMs(), 100u);  // two polls of 50 ms
    EXPECT_EQ(VsgPort().rfGainDb, 0.0);
    EXPECT_EQ(VsgPort().port, HXV_PORT_OFF);

    // Store indices count from zero by entry, step within the entry and DUT port, so driver step 4
    // is entry 1, step 0. The attenuation is the planned level with its sign turned, without the
    // port offset: -56 gives 56.
    const PerResultsStore& s = Store();
    EXPECT_EQ(s.perTestCount, 2);
    EXPECT_EQ(s.perVsgAttenuation[0][2], 56.0);
    EXPECT_EQ(s.perVsgAttenuation[1][0], 40.0);
    EXPECT_DOUBLE_EQ(s.perPortGainError[0][1][0], 0.22);
    EXPECT_DOUBLE_EQ(s.perPortGainError[0][1][2], 0.26);
    EXPECT_EQ(s.perPortGainError[0][1][1], -999.0);
    EXPECT_DOUBLE_EQ(s.perPortGainError[1][0][1], 0.43);
    EXPECT_EQ(s.perPacketsReceived[1][0], 196);
    EXPECT_DOUBLE_EQ(s.perRate[0][2], 3.0);

    const PerReadout r = PerReadout::Read(PerReadout::kGeneric, 0);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.steps, 3);
    // A level is read out as planned level plus measured gain error plus port offset, here -53 +
    // 0.22 + 1 = -51.78.
    EXPECT_DOUBLE_EQ(r.level[1][0], -53.0 + 0.22 + 1.0);
    EXPECT_DOUBLE_EQ(r.level[1][2], -53.0 + 0.26 - 1.0);
    EXPECT_EQ(r.level[1][1], -999.0);
    EXPECT_EQ(r.sent[2], 100);
    EXPECT_DOUBLE_EQ(r.per[0], 1.0);
}

// A packet count of 0 in the first entry selects continuous output. The levels are then set port
// by port, no sequence is created, and the entries behind the first are ignored although they
// carry packets.
TEST_F(RxPerSweepTest, ContinuousOutputSetsEveryPortAndTouchesNoResults) {
    Recording(HXEXT_MODEL_MIMO).gainErrorByPort = [](int port) { return port * 0.1; };
    tester.vsgSettings->vsgMode = 1;
    // A marker no sweep would produce here: finding it again at the end proves that the counters
    // were left alone.
    Store().perPacketsSent[0][0] = 77;
    Entries e;
    e.Add(0, -30, -40, 3, 0, 0x3);
    for (int i = 0; i < 4; ++i) e.Add(0, -30, -40, 3, 100, 0xF);

    ASSERT_EQ(RxPer(e), 0);

    EXPECT_THAT(tester.transcript,
                ElementsAre("RuvOr_GainSet 2 -30", "RuvOr_GainErrorGet 2", "RuvOr_GainSet 3 -30",
                            "RuvOr_GainErrorGet 3", "RuvOr_GainSet 6 -999", "RuvOr_GainErrorGet 6",
                            "RuvOr_GainSet 7 -999", "RuvOr_GainErrorGet 7", "SetTx"));
    // The step is cleared in the caller's own array, and only for the entry that is used.
    EXPECT_EQ(e.step[0], 0.0);
    EXPECT_EQ(e.step[1], 3.0);
    EXPECT_EQ(tester.vsgSettings->vsgMode, 0);
    EXPECT_EQ(VsgPort().enabled, 1);
    EXPECT_EQ(VsgPort().rfGainDb, 0.0);
    const PerResultsStore& s = Store();
    EXPECT_EQ(s.perTestCount, 1);
    EXPECT_EQ(s.perStepCount[0], 1);
    EXPECT_EQ(s.perVsgAttenuation[0][0], 30.0);
    // Ports 1 and 2 are on and keep their errors; 3 and 4 are off and marked.
    EXPECT_THAT(s.perPortGainError[0][0],
                ElementsAre(::testing::DoubleEq(0.2), ::testing::DoubleEq(0.3), -999.0, -999.0));
    EXPECT_EQ(s.perPacketsSent[0][0], 77);
}

TEST_F(RxPerSweepTest, ContinuousOutputFailures) {
    Entries e;
    e.Add(0, -30, -30, 0, 0, 0xF);

    Recording(HXEXT_MODEL_MIMO);
    // A VSG port that is switched off is refused with 12 before the first gain is set.
    VsgPort().port = HXV_PORT_OFF;
    EXPECT_EQ(RxPer(e), 12);
    EXPECT_TRUE(tester.transcript.empty());

    VsgPort().port = HXV_PORT_LEFT;
    // The results are used up in order: the first GainSet succeeds, the second gives 100, which
    // the caller sees as 21. The loop ends there, so neither the gain error of port 3 nor SetTx
    // follows.
    Recording(HXEXT_MODEL_MIMO).Fail("RuvOr_GainSet", 0).Fail("RuvOr_GainSet", 100);
    tester.ClearTranscript();
    EXPECT_EQ(RxPer(e), 21);
    EXPECT_THAT(tester.transcript,
                ElementsAre("RuvOr_GainSet 2 -30", "RuvOr_GainErrorGet 2", "RuvOr_GainSet 3 -30"));

    Recording(HXEXT_MODEL_MIMO);
    // A tester status is not one of the library's codes: 5.
    tester.Result("SetTx", -5);
    EXPECT_EQ(RxPer(e), 5);
}

// The plan has two steps, -50 and -53. The driver's codes come back unchanged, except that a
// failed step add becomes 14. A failing start counts as not played, so the sequence is deleted
// without a stop or a collection.
TEST_F(RxPerSweepTest, AFailingStepEndsTheRunWithItsCodeAfterTheCleanUp) {
    struct Case {
        const char* operation;
        int code;
        int expected;
        bool created;  // a sequence exists: deleted, VSG off, reset
        bool started;  // and it played: stopped and collected first
    } cases[] = {
        {"RuvOr_SeqReset", -102, -102, false, false},
        {"RuvOr_SeqCreate", -100, -100, false, false},
        {"RuvOr_SeqStepAddRxMultiPort", -1, 14, true, false},
        {"RuvOr_SeqStepGainOffsetGet", -113, -113, true, false},
        {"RuvOr_SeqLoad", -113, -113, true, false},
        {"RuvOr_SeqTriggerLevelSet", -100, -100, true, false},
        {"RuvOr_SeqDualHeadTestPortSet", -106, -106, true, false},
        {"RuvOr_SeqEnter", -102, -102, true, false},
        {"RuvOr_SeqStart", -102, -102, true, false},
        {"RuvOr_SeqStop", -107, -107, true, true},
        {"RuvOr_SeqResultSentGet", -100, -100, true, true},
        {"RuvOr_SeqDelete", -100, -100, true, true},
    };
    Entries e;
    e.Add(0, -50, -53, 3, 100, 0x1);
    for (const Case& c : cases) {
        Recording(HXEXT_MODEL_MIMO).Fail(c.operation, c.code);
        // A clean-up in the previous case may have switched the port off. It must be on again,
        // because the cases without a sequence are expected to leave it as it was.
        VsgPort().port = HXV_PORT_LEFT;
        tester.ClearTranscript();
        EXPECT_EQ(RxPer(e), c.expected) << c.operation;
        EXPECT_EQ(tester.Count("RuvOr_SeqDelete 1"), c.created ? 1 : 0) << c.operation;
        EXPECT_EQ(tester.Count("RuvOr_SeqStop 1"), c.started ? 1 : 0) << c.operation;
        // Asks for the second step's counter: a failed stop or a failed read of a sent count must
        // not cut the collection short.
        EXPECT_EQ(tester.Count("RuvOr_SeqResultReceivedGet 1 2"), c.started ? 1 : 0) << c.operation;
        EXPECT_EQ(VsgPort().port, c.created ? HXV_PORT_OFF : HXV_PORT_LEFT) << c.operation;
    }
    VsgPort().port = HXV_PORT_LEFT;

    Recording(HXEXT_MODEL_MIMO);
    tester.Result("SetTxRx", -9);
    EXPECT_EQ(RxPer(e), 5);
    tester.Result("SetTxRx", 0);

    // Creation can also fail without an error code: handle 0 counts as a failure, and so does step
    // number 0 below, which gives the same 14 as a refused step.
    Recording(HXEXT_MODEL_MIMO).Created(0);
    EXPECT_EQ(RxPer(e), RuvOr::RUVOR_ERROR_CREATE_FAILED);

    Recording(HXEXT_MODEL_MIMO).nextStep = 0;
    EXPECT_EQ(RxPer(e), 14);
}

// Each of the 600 polls is followed by a 50 ms wait, 30000 ms on the virtual clock. The timeout
// still stops and deletes the sequence.
TEST_F(RxPerSweepTest, UnfinishedTransmissionEndsAfterSixHundredPollsAndIsCollected) {
    Recording(HXEXT_MODEL_MIMO);
    tester.TxDoneNever();
    Entries e;
    e.Add(0, -50, -50, 0, 100, 0x1);
    EXPECT_EQ(RxPer(e), 1115);
    EXPECT_EQ(tester.Count("TxDone"), 600);
    EXPECT_EQ(OsMonotonicMs(), 30000u);
    EXPECT_EQ(tester.Count("RuvOr_SeqStop 1"), 1);
    EXPECT_EQ(tester.Count("RuvOr_SeqDelete 1"), 1);
}

// A step that sent another count than planned, fewer or more (a stale
// read-back of an earlier plan), did not play this plan: 1115 once every
// counter is read, and that step reads as not measured.
TEST_F(RxPerSweepTest, StepsThatSentAnotherCountThanPlannedGive1115AndReadAsNotMeasured) {
    for (unsigned odd : {40u, 256u}) {
        SCOPED_TRACE(odd);
        tester.ClearTranscript();
        RecordingDriver& d = Recording(HXEXT_MODEL_MIMO);
        d.sent = [odd](unsigned step) { return step == 2 ? odd : 100u; };
        // 30 is below both odd counts, so only the sent count sets step 2 apart from a plausible
        // measurement.
        d.received = [](unsigned) { return 30u; };
        Entries e;
        e.Add(0, -50, -53, 3, 100, 0x1);
        EXPECT_EQ(RxPer(e), 1115);
        // Both steps are read although the second one does not match; the error is returned only
        // afterwards.
        EXPECT_EQ(tester.Lines("RuvOr_SeqResultSentGet").size(), 2u);
        EXPECT_EQ(Store().perPacketsSent[0][1], 0);
        EXPECT_EQ(Store().perPacketsReceived[0][1], 0);
        EXPECT_DOUBLE_EQ(Store().perRate[0][1], 100.0);
        EXPECT_EQ(Store().perPacketsSent[0][0], 100);
        // The matching step keeps its result despite the error code: 30 of 100 received is a PER
        // of 70 %.
        EXPECT_DOUBLE_EQ(Store().perRate[0][0], 70.0);
    }
}

TEST_F(RxPerSweepTest, RefusesBeforeTouchingTheSwitch) {
    Recording(HXEXT_MODEL_MIMO);
    Entries e;
    e.Add(0, -5, -10, 1, 100, 0x1);  // above the model's -9 dBm
    EXPECT_EQ(RxPer(e), HXEXT_ERROR_LEVEL_TOO_HIGH);
    // -10 lies below the maximum, so this time only the width of the range can be the reason for
    // the refusal.
    e.start[0] = -10;
    e.stop[0] = -70;  // 60 dB wider than the 49 dB the model allows
    EXPECT_EQ(RxPer(e), HXEXT_ERROR_RANGE_TOO_WIDE);
    EXPECT_EQ(HXEXT_MpsRxPer(nullptr, e.start.data(), e.stop.data(), e.step.data(),
                             e.packets.data(), e.ports.data(), 1),
              1);
    EXPECT_TRUE(tester.transcript.empty());

    // The entry still holds the range that is too wide, so getting 4 shows that initialisation is
    // checked before the plan.
    State().initialised = false;
    EXPECT_EQ(RxPer(e), 4);
}

}  // namespace
