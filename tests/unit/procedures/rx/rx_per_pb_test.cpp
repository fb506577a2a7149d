// The PB receiver sweep, against a driver that records the calls.
#include <gmock/gmock.h>

#include <algorithm>

#include "frame/library_timer.h"
#include "procedures/rx/rx_sweep_state.h"
#include "sweep_fixture.h"
#include "vantor_timer.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace dizevizi;

namespace {

// Plays whole PB sweeps against a recording driver and checks the calls made, the results stored
// and the code returned. A test installs the driver with Recording, fills an Entries list, calls
// RxPerPb and then reads the transcript, Store, State and the timer history. Entries expand into
// steps numbered from 1 across the whole sequence, with a one-packet lead step ahead of each entry
// unless the free-running form is asked for. Transcript, timer history and the entered flag carry
// over from one sweep to the next within a test, so they are cleared where a later check counts
// from zero.
class RxPerPbTest : public SweepTest {
protected:
    // Counts how often the timer labelled this way has stopped, not started: a phase that fails
    // midway adds nothing, and one that runs twice in a sweep counts 2.
    int Phases(const char* label) { return TIMER_HistoryCount(State().timerId, label); }
};

// Pins the full call order of a successful sweep, so a call added, dropped or moved in the sweep
// has to be reflected in the expected list.
TEST_F(RxPerPbTest, CompletedSweepWithLeadStepsTimersAndResults) {
    RecordingDriver& d = Recording(HXEXT_MODEL_PB);
    // The offset depends on the step number, so a stored gain error shows which step it was read
    // for.
    d.gainOffset = [](unsigned step, int) { return step * 0.5; };
    // Steps 1..4 are the first entry's (100 packets), 5..8 the second's (50).
    d.sent = [](unsigned step) { return step <= 4 ? 100u : 50u; };
    // Each step loses as many packets as its own number, which gives every step a different error
    // rate.
    d.received = [](unsigned step) { return (step <= 4 ? 100u : 50u) - step; };
    // Port 1 gets an offset of 2 dB to show that the PB sweep does not apply it: the steps below
    // still ask for -60, -62 and -64.
    ASSERT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(2.0, 0.0, 0.0, 0.0), 0);
    Entries e;
    // The step size is positive in both directions: -60 to -64 gives -60, -62, -64, and -70 to -66
    // gives -70, -68, -66. The port value 99 ends up on the second port, seen as 0,1,0,0 in the
    // steps.
    e.Add(5, -60, -64, 2, 100, RuvOr::RUVOR_PORT_1).Add(6, -70, -66, 2, 50, 99);

    ASSERT_EQ(RxPerPb(e, -30.0), 0);

    const std::string trig = " 4 -30,-30,-30,-30";
    // A lead step repeats its entry's first level with a packet count of 1 and has no gain offset
    // read. Each measured step is followed at once by its gain offset read, before the sequence is
    // loaded. Ports that do not play are given -999.
    std::vector<std::string> expected = {
        "RuvOr_LogLevelSet 0",
        "SetTxRx",
        "RuvOr_SeqReset",
        "RuvOr_SeqCreate 2",
        "RuvOr_SeqStepAddRxMultiPort 1 1,0,0,0 1 1 200 8 5 2412" + trig + " -60,-999,-999,-999",
        "RuvOr_SeqStepAddRxMultiPort 1 1,0,0,0 1 100 200 8 5 2412" + trig + " -60,-999,-999,-999",
        "RuvOr_SeqStepGainOffsetGet 1 2 2",
        "RuvOr_SeqStepAddRxMultiPort 1 1,0,0,0 1 100 200 8 5 2412" + trig + " -62,-999,-999,-999",
        "RuvOr_SeqStepGainOffsetGet 1 3 2",
        "RuvOr_SeqStepAddRxMultiPort 1 1,0,0,0 1 100 200 8 5 2412" + trig + " -64,-999,-999,-999",
        "RuvOr_SeqStepGainOffsetGet 1 4 2",
        "RuvOr_SeqStepAddRxMultiPort 1 0,1,0,0 1 1 200 8 6 2412" + trig + " -999,-70,-999,-999",
        "RuvOr_SeqStepAddRxMultiPort 1 0,1,0,0 1 50 200 8 6 2412" + trig + " -999,-70,-999,-999",
        "RuvOr_SeqStepGainOffsetGet 1 6 2",
        "RuvOr_SeqStepAddRxMultiPort 1 0,1,0,0 1 50 200 8 6 2412" + trig + " -999,-68,-999,-999",
        "RuvOr_SeqStepGainOffsetGet 1 7 2",
        "RuvOr_SeqStepAddRxMultiPort 1 0,1,0,0 1 50 200 8 6 2412" + trig + " -999,-66,-999,-999",
        "RuvOr_SeqStepGainOffsetGet 1 8 2",
        "RuvOr_SeqLoad 1",
        "RuvOr_SeqTriggerLevelSet 1 2 -30",
        "RuvOr_SeqEnter 1",
        "RuvOr_SeqDualHeadTestPortSet 1 2",
        "RuvOr_SeqDualHeadTestPortSet 1 2",
        "RuvOr_SeqStart 1",
        "TxDone",
        "RuvOr_SeqStop 1"};
    // Steps 1 and 5 are the lead steps, so no results are fetched for them.
    for (unsigned step : {2, 3, 4, 6, 7, 8}) {
        for (const char* get : {"RuvOr_SeqResultSentGet 1 ", "RuvOr_SeqResultReceivedGet 1 ",
                                "RuvOr_SeqResultPowerGet 1 "}) {
            expected.push_back(get + std::to_string(step));
        }
    }
    // The sequence is deleted before the mode is left, and the reset comes last.
    for (const char* line : {"RuvOr_SeqDelete 1", "RuvOr_SeqExit 1", "RuvOr_SeqReset"})
        expected.push_back(line);
    EXPECT_THAT(tester.transcript, ElementsAreArray(expected));

    // The VSG stands at the highest level itself: no offset, no model level.
    EXPECT_EQ(VsgPort().rfGainDb, -60.0);
    // The sequence mode was left again.
    EXPECT_FALSE(State().rxSeqEntered);
    const PerResultsStore& s = Store();
    EXPECT_EQ(s.perVsgAttenuation[1][2], 0.0);
    // Indexed by entry and measured step, both from 0, with lead steps not counted: [1][1] is
    // sequence step 7, and 7 x 0.5 = 3.5 on every port.
    EXPECT_THAT(s.perPortGainError[1][1], ElementsAre(3.5, 3.5, 3.5, 3.5));
    EXPECT_EQ(s.perResultPower1[1][2], -58.0);
    EXPECT_EQ(s.perResultPower2[0][0], -62.0);
    // Step 6 is the second entry's first measured step: 50 sent, 50 - 6 = 44 received, so 6 of 50
    // lost is 12 percent.
    EXPECT_DOUBLE_EQ(s.perRate[1][0], 12.0);

    for (const char* label :
         {"PowerLevel parsing", "SetTxRx for VSG rfGainDb", "RuvOr_SeqReset", "RuvOr_SeqCreate",
          "Build Sequence by RuvOr_SeqStepAddRxMultiPort", "RuvOr_SeqLoad RX",
          "RuvOr_SeqTriggerLevelSet RX", "RuvOr_SeqEnter RX", "RuvOr_SeqStart RX",
          "RuvOr_SeqStop RX", "RuvOr_SeqResultXXXGet", "RuvOr_SeqDelete RX", "RuvOr_SeqExit RX",
          "RuvOr_SeqReset RX"}) {
        EXPECT_EQ(Phases(label), 1) << label;
    }
    // The dual head port is set twice before the start, and each setting is timed on its own.
    EXPECT_EQ(Phases("RuvOr_SeqDualHeadTestPortSet"), 2);
}

// With the third argument true, the two entries of three levels make exactly six steps. The 200
// and 8 of the normal form become 0 and 0, and the sequence is created with 3 instead of 2.
TEST_F(RxPerPbTest, FreeRunningFormHasNoLeadSteps) {
    Recording(HXEXT_MODEL_PB);
    Entries e;
    e.Add(1, -60, -64, 2, 10, RuvOr::RUVOR_PORT_2).Add(2, -60, -64, 2, 10, RuvOr::RUVOR_PORT_2);
    ASSERT_EQ(RxPerPb(e, -30.0, true), 0);
    EXPECT_EQ(tester.Count("RuvOr_SeqCreate 3"), 1);
    const auto adds = tester.Lines("RuvOr_SeqStepAddRxMultiPort");
    ASSERT_EQ(adds.size(), 6u);
    for (const std::string& add : adds) {
        EXPECT_NE(add.find("0,1,0,0 1 10 0 0"), std::string::npos) << add;
    }
    EXPECT_THAT(
        tester.Lines("RuvOr_SeqDualHeadTestPortSet"),
        ElementsAre("RuvOr_SeqDualHeadTestPortSet 1 2", "RuvOr_SeqDualHeadTestPortSet 1 3"));
}

// Three sweeps share the state: the first enters the mode and keeps it, the second reuses it, and
// the third runs with keeping switched off again and so resets before and after and leaves the
// mode.
TEST_F(RxPerPbTest, KeptSequenceModeSkipsResetEnterGainReadsAndExit) {
    RecordingDriver& d = Recording(HXEXT_MODEL_PB);
    d.gainOffset = [](unsigned step, int) { return step * 0.25; };
    ASSERT_EQ(HXEXT_DBG_KeepVsaVsgInSequenceMode(1), 0);
    Entries e;
    e.Add(0, -60, -62, 2, 10, RuvOr::RUVOR_PORT_1);

    ASSERT_EQ(RxPerPb(e), 0);
    EXPECT_EQ(tester.Count("RuvOr_SeqReset"), 1);
    EXPECT_EQ(tester.Count("RuvOr_SeqEnter 1"), 1);
    // One read for each measured step, 2 and 3; the last one, 3 x 0.25 = 0.75, is what the next
    // sweep stores for both of its steps.
    EXPECT_EQ(tester.Lines("RuvOr_SeqStepGainOffsetGet").size(), 2u);
    EXPECT_EQ(tester.Count("RuvOr_SeqExit 1"), 0);

    tester.ClearTranscript();
    ASSERT_EQ(RxPerPb(e), 0);
    for (const char* skipped :
         {"RuvOr_SeqReset", "RuvOr_SeqEnter", "RuvOr_SeqStepGainOffsetGet", "RuvOr_SeqExit"}) {
        EXPECT_TRUE(tester.Lines(skipped).empty()) << skipped;
    }
    EXPECT_EQ(tester.Count("RuvOr_SeqDelete 1"), 1);
    // The gain errors repeat the last one read: step 3 of the first sweep.
    EXPECT_THAT(Store().perPortGainError[0][0], ElementsAre(0.75, 0.75, 0.75, 0.75));
    EXPECT_THAT(Store().perPortGainError[0][1], ElementsAre(0.75, 0.75, 0.75, 0.75));

    ASSERT_EQ(HXEXT_DBG_KeepVsaVsgInSequenceMode(0), 0);
    tester.ClearTranscript();
    ASSERT_EQ(RxPerPb(e), 0);
    EXPECT_THAT(tester.Lines("RuvOr_SeqReset"), ElementsAre("RuvOr_SeqReset", "RuvOr_SeqReset"));
    EXPECT_EQ(tester.Count("RuvOr_SeqExit 1"), 1);
}

TEST_F(RxPerPbTest, WaitIsBoundedByThirtyMillisecondsPerPacketPlayed) {
    // Six steps and one step of 100 packets: 700 packets, 21 s; each poll
    // counts 50 ms plus the duration of the start phase. A transmission still
    // running then is stopped and collected, and the run returns 1115.
    struct Case {
        unsigned startMs;
        // The budget divided by the time counted per poll: 21000 / 50 = 420 and 21000 / 75 = 280.
        // The last start phase alone exceeds the budget, so one poll is still made and then the
        // wait ends. The single packets of the lead steps are not in the budget; they would add a
        // poll to the first two cases.
        int polls;
    } cases[] = {{0, 420}, {25, 280}, {2000000000u, 1}};
    for (const Case& c : cases) {
        Recording(HXEXT_MODEL_PB).startMs = c.startMs;
        tester.TxDoneNever();
        tester.ClearTranscript();
        Entries e;
        e.Add(0, -60, -70, 2, 100, RuvOr::RUVOR_PORT_1).Add(0, -60, -60, 0, 100, 3);
        const uint64_t before = OsMonotonicMs();
        EXPECT_EQ(RxPerPb(e), 1115);
        EXPECT_EQ(tester.Count("TxDone"), c.polls);
        // The clock moves only 10 ms per poll here, so the wait is bounded by what the sweep
        // counts and not by elapsed time.
        EXPECT_EQ(OsMonotonicMs() - before, c.startMs + 10u * c.polls);
        for (const char* line : {"RuvOr_SeqStop 1", "RuvOr_SeqResultSentGet 1 7",
                                 "RuvOr_SeqDelete 1", "RuvOr_SeqExit 1"}) {
            EXPECT_EQ(tester.Count(line), 1) << line;
        }
        // The second entry's step comes last in the sequence, so its count shows that collection
        // after a timeout reaches the end.
        EXPECT_EQ(Store().perPacketsSent[1][0], 100);
    }
    // The free-running form plays until it is stopped: its budget running
    // out is no failure.
    Recording(HXEXT_MODEL_PB);
    tester.TxDoneNever();
    Entries e;
    e.Add(0, -60, -60, 0, 10, RuvOr::RUVOR_PORT_1);
    EXPECT_EQ(RxPerPb(e, -30.0, true), 0);

    // A kept sequence mode stays entered: the clean-up is that of success.
    Recording(HXEXT_MODEL_PB);
    ASSERT_EQ(HXEXT_DBG_KeepVsaVsgInSequenceMode(1), 0);
    tester.ClearTranscript();
    EXPECT_EQ(RxPerPb(e), 1115);
    EXPECT_EQ(tester.Count("RuvOr_SeqExit 1"), 0);
    EXPECT_TRUE(State().rxSeqEntered);
}

// An entry with 0 packets shrinks to a single step, its step size is written back as 0 in the
// caller's list, and the entries after it are not played. The two steps added are the lead step
// and that one; with no packets the wait budget is zero.
TEST_F(RxPerPbTest, NoPacketsMeansOneEmptyStepAndNoPoll) {
    Recording(HXEXT_MODEL_PB);
    Entries e;
    e.Add(0, -60, -70, 2, 0, RuvOr::RUVOR_PORT_1).Add(0, -60, -70, 2, 100, 2);
    ASSERT_EQ(RxPerPb(e), 0);
    EXPECT_EQ(e.step[0], 0.0);
    EXPECT_EQ(Store().perTestCount, 1);
    EXPECT_EQ(tester.Lines("RuvOr_SeqStepAddRxMultiPort").size(), 2u);
    EXPECT_EQ(tester.Count("TxDone"), 0);
}

// Walks the phases in the order the sweep runs them and fails one at a time. Once the create call
// has succeeded, delete and exit follow any failure, even one before the mode was entered. A
// refused start counts as not played, so no stop is sent.
TEST_F(RxPerPbTest, AFailingPhaseReturnsItsCodeAfterTheCleanUp) {
    struct Case {
        const char* operation;
        const char* phase;  // its timer does not stop: the phase did not end
        int code;
        int expected;
        int succeeding;  // calls of the operation that succeed first
        bool created;    // a sequence exists: deleted, mode left, reset
        bool started;    // and it played: stopped and collected first
    } cases[] = {
        {"RuvOr_SeqReset", "RuvOr_SeqReset", -102, -102, 0, false, false},
        {"RuvOr_SeqCreate", "RuvOr_SeqCreate", -100, -100, 0, false, false},
        {"RuvOr_SeqStepAddRxMultiPort", "Build Sequence by RuvOr_SeqStepAddRxMultiPort", -1, 14, 1,
         true, false},
        {"RuvOr_SeqStepAddRxMultiPort", "Build Sequence by RuvOr_SeqStepAddRxMultiPort", -1, 14, 0,
         true, false},
        {"RuvOr_SeqStepGainOffsetGet", "Build Sequence by RuvOr_SeqStepAddRxMultiPort", -113, -113,
         0, true, false},
        {"RuvOr_SeqLoad", "RuvOr_SeqLoad RX", -109, -109, 0, true, false},
        {"RuvOr_SeqTriggerLevelSet", "RuvOr_SeqTriggerLevelSet RX", -100, -100, 0, true, false},
        {"RuvOr_SeqEnter", "RuvOr_SeqEnter RX", -102, -102, 0, true, false},
        {"RuvOr_SeqDualHeadTestPortSet", "RuvOr_SeqDualHeadTestPortSet", -100, -100, 0, true,
         false},
        {"RuvOr_SeqStart", "RuvOr_SeqStart RX", -102, -102, 0, true, false},
    };
    Entries e;
    e.Add(0, -60, -62, 2, 10, RuvOr::RUVOR_PORT_1);
    for (const Case& c : cases) {
        State().rxSeqEntered = false;
        HXEXT_StopDIzevIziTimer();
        // Queues the successes first and the failure after them; with one success, the lead step
        // is added and the first measured step is refused. The driver's -1 for a refused step
        // comes back as 14, while the other codes are passed on unchanged.
        Recording(HXEXT_MODEL_PB).Fail(c.operation, 0, c.succeeding).Fail(c.operation, c.code);
        tester.ClearTranscript();
        EXPECT_EQ(RxPerPb(e), c.expected) << c.operation;
        EXPECT_EQ(Phases(c.phase), 0) << c.operation;
        const int created = c.created ? 1 : 0;
        EXPECT_EQ(tester.Count("RuvOr_SeqDelete 1"), created) << c.operation;
        EXPECT_EQ(tester.Count("RuvOr_SeqExit 1"), created) << c.operation;
        EXPECT_EQ(tester.Count("RuvOr_SeqStop 1"), c.started ? 1 : 0) << c.operation;
        EXPECT_FALSE(State().rxSeqEntered) << c.operation;
    }

    // A refused stop still collects and cleans up; the stop's code comes first.
    Recording(HXEXT_MODEL_PB).Fail("RuvOr_SeqStop", -102).Fail("RuvOr_SeqResultSentGet", -100);
    tester.ClearTranscript();
    EXPECT_EQ(RxPerPb(e), -102);
    EXPECT_EQ(From("RuvOr_SeqStop 1"),
              (std::vector<std::string>{
                  "RuvOr_SeqStop 1", "RuvOr_SeqResultSentGet 1 2", "RuvOr_SeqResultReceivedGet 1 2",
                  "RuvOr_SeqResultPowerGet 1 2", "RuvOr_SeqResultSentGet 1 3",
                  "RuvOr_SeqResultReceivedGet 1 3", "RuvOr_SeqResultPowerGet 1 3",
                  "RuvOr_SeqDelete 1", "RuvOr_SeqExit 1", "RuvOr_SeqReset"}));

    // Above the model's maximum nothing reaches the switch or the tester.
    HXEXT_StopDIzevIziTimer();
    tester.ClearTranscript();
    e.start[0] = 16.0;
    EXPECT_EQ(RxPerPb(e), HXEXT_ERROR_LEVEL_TOO_HIGH);
    EXPECT_THAT(tester.transcript, ::testing::IsEmpty());
    // The level is refused during parsing, yet that phase still stops its timer.
    EXPECT_EQ(Phases("PowerLevel parsing"), 1);
}

TEST_F(RxPerPbTest, CaptureInSequenceRunsBetweenTheDualHeadSettingsAndBeforeTheStop) {
    Recording(HXEXT_MODEL_PB);
    ASSERT_EQ(HXEXT_DBG_EnableVsaSequenceInVsgSequence(1), 0);
    Entries e;
    e.Add(0, -60, -60, 0, 10, RuvOr::RUVOR_PORT_2);
    ASSERT_EQ(RxPerPb(e), 0);

    const auto& lines = tester.transcript;
    // Gives the position of the first matching line at or after from, or the transcript's size if
    // there is none. That is why the stop is finally compared with the size: it proves the line
    // was found.
    auto at = [&](const std::string& line, size_t from = 0) {
        return std::find(lines.begin() + static_cast<long>(from), lines.end(), line) -
               lines.begin();
    };
    const auto firstDualHead = at("RuvOr_SeqDualHeadTestPortSet 1 2");
    const auto initiate = at("ContCapture 33");
    const auto secondDualHead = at("RuvOr_SeqDualHeadTestPortSet 1 3");
    const auto poll = at("TxDone");
    const auto finish = at("ContCapture 34");
    // Searched for only after the capture's finish, so a stop line earlier in the transcript
    // cannot be taken for this one.
    const auto stop = at("RuvOr_SeqStop 1", static_cast<size_t>(finish) + 1);
    EXPECT_LT(firstDualHead, initiate);
    EXPECT_LT(initiate, secondDualHead);
    EXPECT_LT(poll, finish);
    EXPECT_LT(finish, stop);
    EXPECT_LT(stop, static_cast<long>(lines.size()));
    EXPECT_FALSE(State().txCaptureActive);

    // A capture that cannot be initiated ends the sweep with its code; the
    // capture that was already running is left alone.
    State().txCaptureActive = true;
    tester.ClearTranscript();
    EXPECT_EQ(RxPerPb(e), 23);
    EXPECT_EQ(tester.Count("ContCapture 33"), 0);
    EXPECT_EQ(tester.Count("ContCapture 34"), 0);
    EXPECT_EQ(tester.Count("RuvOr_SeqDelete 1"), 1);
    // The test raised this flag itself, so it lowers it again before the next sweep.
    State().txCaptureActive = false;

    ASSERT_EQ(HXEXT_DBG_EnableVsaSequenceInVsgSequence(0), 0);
    tester.ClearTranscript();
    ASSERT_EQ(RxPerPb(e), 0);
    EXPECT_TRUE(tester.Lines("ContCapture").empty());
}

}  // namespace
