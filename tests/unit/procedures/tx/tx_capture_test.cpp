// TX capture sequence: build, initiation, finish and the gain offsets read
// back, seen through one transcript of switch calls and tester operations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "DIzevIzi.h"
#include "ScriptedTester.h"
#include "frame/library_state.h"
#include "procedures/library_reset.h"
#include "procedures/tx/tx_state.h"
#include "recording_driver.h"
#include "two_step_build.h"
#include "vantor_timer.h"

using dizevizi::State;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Exercises the life of a TX capture: a build stores the plan, HXEXT_MpsInitiateCapture turns it
// into a switch sequence, loads it and arms the VSA, and HXEXT_MpsFinishCapture waits for the data
// and leaves the sequence mode. The recording driver and the ScriptedTester write to one
// transcript, so the order between switch calls and tester operations can be compared directly.
// Library state links the calls: txCaptureActive admits a finish and bars a second initiation, and
// a refused build clears the plan. Scripted failures at single calls show which code comes back
// and what is cleaned up.
class TxCapture : public ::testing::Test {
protected:
    void SetUp() override {
        dizevizi::LibraryResetForTests();
        ASSERT_EQ(HXEXT_Init(&tester), 0);
    }
    void TearDown() override { dizevizi::LibraryResetForTests(); }

    // Installing a driver restarts the numbering, so the first sequence of a test is 7 and its
    // steps 100 and 101. The 1500 us reported here become the VSA's sampling time of 0.0015 s.
    RecordingDriver& Driver(int modelType) {
        RecordingDriver& d = InstallRecordingDriver(tester, modelType);
        d.totalCaptureUs = 1500;
        return d;
    }

    ScriptedTester tester;
};

TEST_F(TxCapture, InitiationAndFinishRunTheirStepsInOrder) {
    Driver(HXEXT_MODEL_PB);
    BuildTwoSteps(HXV_PORT_LEFT);
    const DuvedVsgPort vsgBefore = *tester.vsgSettings->vsgPort;

    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    // Gain code 5 reaches the switch as -5, and code 0 stays 0. The total time has to be read
    // before SetTxRx, which applies it as the sampling time, and ContCapture 33 is issued ahead of
    // RuvOr_SeqStart so that the VSA is already armed when the sequence begins.
    EXPECT_THAT(
        tester.transcript,
        ElementsAre("RuvOr_SeqCreate 1", "RuvOr_SeqStepAddTx 7 2 1 3 100 -5 2412 4 -25 -10",
                    "RuvOr_SeqStepAddTx 7 2 2 4 200 0 2412 4 -25 -12",
                    "RuvOr_SeqTotalCaptureTimeGet 7", "RuvOr_SeqStepCountGet 7", "SetTxRx",
                    "RuvOr_SeqLoad 7", "RuvOr_SeqStepGainOffsetGet 7 100 2",
                    "RuvOr_SeqStepGainOffsetGet 7 101 2", "RuvOr_SeqTriggerLevelSet 7 2 -25",
                    "RuvOr_SeqEnter 7", "ContCapture 33", "L2_RX_MODE_SYNC=3", "SYS_RUN_ARM",
                    "RuvOr_SeqStart 7"));
    EXPECT_TRUE(State().txCaptureActive);
    EXPECT_TRUE(State().txSeqEntered);
    EXPECT_EQ(tester.vsaSettings->vsaPort->port, HXV_PORT_LEFT);
    EXPECT_DOUBLE_EQ(tester.vsaSettings->samplingTimeSec, 0.0015);
    // The VSG is left alone outside the ET model.
    EXPECT_EQ(tester.vsgSettings->vsgPort->port, vsgBefore.port);
    EXPECT_EQ(tester.vsgSettings->vsgPort->rfGainDb, vsgBefore.rfGainDb);
    EXPECT_EQ(tester.vsgSettings->vsgPort->enabled, vsgBefore.enabled);

    tester.ClearTranscript();
    ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
    // The finish waits for the capture first; the sync mode is turned off and the sequence stopped
    // only after that.
    EXPECT_THAT(tester.transcript, ElementsAre("ContCapture 34", "L2_RX_MODE_SYNC=0", "SYS_RUN_ARM",
                                               "RuvOr_SeqStop 1", "RuvOr_SeqReset"));
    EXPECT_FALSE(State().txCaptureActive);
}

TEST_F(TxCapture, EtModelMovesTheVsgToTheOtherPortFirst) {
    Driver(HXEXT_MODEL_ET);
    for (int txPort : {HXV_PORT_RIGHT, HXV_PORT_LEFT}) {
        // The second pass finds the capture of the first still active, and initiating on top of it
        // would return 23.
        if (State().txCaptureActive) {
            ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
        }
        BuildTwoSteps(txPort);
        tester.ClearTranscript();
        ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
        // With TX on the left port the VSG goes to the right one and the other way round, so the
        // two never share a port.
        const int vsgPort = txPort == HXV_PORT_LEFT ? HXV_PORT_RIGHT : HXV_PORT_LEFT;
        EXPECT_EQ(tester.vsgSettings->vsgPort->port, vsgPort);
        EXPECT_DOUBLE_EQ(tester.vsgSettings->vsgPort->rfGainDb, -30.0);
        EXPECT_EQ(tester.vsgSettings->vsgPort->enabled, 1);
        EXPECT_EQ(tester.vsaSettings->triggerType, 2);
        ASSERT_GE(tester.transcript.size(), 3u);
        // The SetTxRx at the very front is the VSG's move: on the PB model the first entry is
        // RuvOr_SeqCreate.
        EXPECT_EQ(tester.transcript[0], "SetTxRx");
        EXPECT_EQ(tester.transcript[1], "RuvOr_SeqCreate 1");
        EXPECT_THAT(tester.transcript[2],
                    ::testing::AllOf(::testing::StartsWith("RuvOr_SeqDualHeadTestPortSet "),
                                     ::testing::EndsWith(" " + std::to_string(txPort))));
    }
}

TEST_F(TxCapture, StateErrorsChangeNothing) {
    Driver(HXEXT_MODEL_PB);
    EXPECT_EQ(HXEXT_MpsFinishCapture(), 24);
    EXPECT_TRUE(tester.transcript.empty());

    BuildTwoSteps(HXV_PORT_LEFT);
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    tester.ClearTranscript();
    // The second initiation must be refused before it writes the sampling time, or the running
    // capture's settings would change underneath it.
    const double samplingBefore = tester.vsaSettings->samplingTimeSec;
    EXPECT_EQ(HXEXT_MpsInitiateCapture(), 23);
    EXPECT_TRUE(tester.transcript.empty());
    EXPECT_TRUE(State().txCaptureActive);
    EXPECT_EQ(tester.vsaSettings->samplingTimeSec, samplingBefore);
}

TEST_F(TxCapture, FailedCaptureReturns6AndStillEndsTheCapture) {
    Driver(HXEXT_MODEL_PB);
    BuildTwoSteps(HXV_PORT_LEFT);
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    tester.Result("ContCapture", 1);
    tester.ClearTranscript();
    EXPECT_EQ(HXEXT_MpsFinishCapture(), 6);
    EXPECT_FALSE(State().txCaptureActive);
    EXPECT_EQ(tester.Count("RuvOr_SeqStop 1"), 1);  // the rest of the finish still runs
    // A Result stays in force until replaced; without this the ContCapture 33 of the next
    // initiation would fail too.
    tester.Result("ContCapture", 0);
    EXPECT_EQ(HXEXT_MpsInitiateCapture(), 0);
}

TEST_F(TxCapture, FinishRunsEveryStepAndReturnsTheFirstFailure) {
    RecordingDriver& d = Driver(HXEXT_MODEL_PB);
    BuildTwoSteps(HXV_PORT_LEFT);
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    // Both calls fail, yet -102 comes back because the stop runs before the reset. Each Fail holds
    // for one call, so the captures below meet a working driver again.
    d.Fail("RuvOr_SeqStop", -102).Fail("RuvOr_SeqReset", -100);
    tester.ClearTranscript();
    EXPECT_EQ(HXEXT_MpsFinishCapture(), -102);
    EXPECT_EQ(tester.Count("RuvOr_SeqReset"), 1);
    EXPECT_FALSE(State().txCaptureActive);

    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    tester.Once("L2_RX_MODE_SYNC=0", "", 3);
    EXPECT_EQ(HXEXT_MpsFinishCapture(), 5);
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    // The initiation sends SYS_RUN_ARM as well, so the one-time reply is scripted after it to hit
    // the finish. Status 0 does not help: the error text alone makes the result 5.
    tester.Once("SYS_RUN_ARM", "ERROR: not armed", 0);
    EXPECT_EQ(HXEXT_MpsFinishCapture(), 5);

    // Samples that are no numbers are no capture; the finish still ends it.
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    tester.SetCaptureSamples(1, {0.5, std::numeric_limits<double>::quiet_NaN()}, {0.5, 0.5});
    tester.ClearTranscript();
    EXPECT_EQ(HXEXT_MpsFinishCapture(), 6);
    EXPECT_EQ(tester.Count("RuvOr_SeqReset"), 1);
    EXPECT_FALSE(State().txCaptureActive);
}

TEST_F(TxCapture, KeptSequenceModeEntersOnceAndNeverResets) {
    Driver(HXEXT_MODEL_PB);
    BuildTwoSteps(HXV_PORT_LEFT);
    ASSERT_EQ(HXEXT_DBG_KeepVsaVsgInSequenceMode(1), 0);
    // The first round enters the sequence mode and the second finds it already entered, hence one
    // RuvOr_SeqEnter for two captures.
    for (int capture = 0; capture < 2; ++capture) {
        ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
        ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
    }
    EXPECT_EQ(tester.Count("RuvOr_SeqEnter 7"), 1);
    EXPECT_EQ(tester.Lines("RuvOr_SeqReset").size(), 0u);

    // Turning it off again makes every capture enter and reset.
    ASSERT_EQ(HXEXT_DBG_KeepVsaVsgInSequenceMode(0), 0);
    tester.ClearTranscript();
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
    EXPECT_EQ(tester.Lines("RuvOr_SeqEnter").size(), 1u);
    EXPECT_EQ(tester.Lines("RuvOr_SeqReset").size(), 1u);
}

TEST_F(TxCapture, CaptureInsideTheReceiveSequenceRecreatesTheSequences) {
    Driver(HXEXT_MODEL_PB);
    BuildTwoSteps(HXV_PORT_LEFT);
    ASSERT_EQ(HXEXT_DBG_EnableVsaSequenceInVsgSequence(1), 0);
    ASSERT_EQ(HXEXT_DBG_EnableLoopbackTest(), 0);

    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    // RuvOr_SeqCreate 1 makes the transmit sequence and RuvOr_SeqCreate 2 the receive one, put
    // back once the transmit sequence has started. RuvOr_LoopbackEnable comes from the loopback
    // switch, and the trigger level is not set in this variant.
    EXPECT_THAT(
        tester.transcript,
        ElementsAre("RuvOr_SeqDelete 1", "RuvOr_SeqCreate 1",
                    "RuvOr_SeqStepAddTx 7 2 1 3 100 -5 2412 4 -25 -10",
                    "RuvOr_SeqStepAddTx 7 2 2 4 200 0 2412 4 -25 -12",
                    "RuvOr_SeqTotalCaptureTimeGet 7", "RuvOr_SeqStepCountGet 7", "SetTxRx",
                    "RuvOr_SeqLoad 7", "RuvOr_SeqStepGainOffsetGet 7 100 2",
                    "RuvOr_SeqStepGainOffsetGet 7 101 2", "RuvOr_LoopbackEnable",
                    "RuvOr_SeqEnter 7", "ContCapture 33", "L2_RX_MODE_SYNC=3", "SYS_RUN_ARM",
                    "RuvOr_SeqStart 7", "RuvOr_SeqDelete 1", "RuvOr_SeqCreate 2"));
    tester.ClearTranscript();
    ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
    // The transmit sequence is made again before it is stopped, and the receive one after the
    // reset, so a finish adds two more creates to the two of the initiation.
    EXPECT_THAT(tester.transcript,
                ElementsAre("ContCapture 34", "RuvOr_SeqDelete 1", "RuvOr_SeqCreate 1",
                            "L2_RX_MODE_SYNC=0", "SYS_RUN_ARM", "RuvOr_SeqStop 1", "RuvOr_SeqReset",
                            "RuvOr_SeqDelete 1", "RuvOr_SeqCreate 2"));
}

// The sequences made again around a capture inside the receive sequence
// are checked like the first: refused, or made without a sequence, gives
// the switch's code or -104.
TEST_F(TxCapture, ARefusedRecreateGivesACode) {
    // The creates are counted across both calls: 1 and 2 belong to the initiation, 3 and 4 to the
    // finish, each time transmit before receive.
    struct Case {
        int refusedCall;  // 1-based, counting every create
        int code;         // what the create returns; 0 with no sequence made
        bool inFinish;
        int expected;
    } cases[] = {{2, -102, false, -102}, {2, 0, false, -104},   {3, -102, true, -102},
                 {3, 0, true, -104},     {4, -102, true, -102}, {4, 0, true, -104}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.refusedCall) + " " + std::to_string(c.code));
        RecordingDriver& d = Driver(HXEXT_MODEL_PB);
        ASSERT_EQ(HXEXT_DBG_EnableVsaSequenceInVsgSequence(1), 0);
        BuildTwoSteps(HXV_PORT_LEFT);
        // One success is queued for each create before the refused one. For a refusal at call 3
        // with code 0 the numbering starts at 0u - 2, so with a 32-bit unsigned the creates get
        // 4294967294, 4294967295 and then 0, which stands for no sequence.
        for (int call = 1; call < c.refusedCall; ++call) d.Fail("RuvOr_SeqCreate", 0);
        d.Fail("RuvOr_SeqCreate", c.code);
        // The refused call hands out no sequence: the value before it wraps to 0.
        if (c.code == 0) d.Created(0u - static_cast<unsigned>(c.refusedCall - 1));
        const int initiated = HXEXT_MpsInitiateCapture();
        if (!c.inFinish) {
            EXPECT_EQ(initiated, c.expected);
            // The second create comes after RuvOr_SeqStart, so this failure also has to take back
            // a capture that was already started.
            EXPECT_FALSE(State().txCaptureActive);
        } else {
            ASSERT_EQ(initiated, 0);
            EXPECT_EQ(HXEXT_MpsFinishCapture(), c.expected);
            EXPECT_FALSE(State().txCaptureActive);
        }
        dizevizi::LibraryResetForTests();
        ASSERT_EQ(HXEXT_Init(&tester), 0);
    }
}

TEST_F(TxCapture, AFailingInitiationArmsNothingAndReturnsItsCode) {
    enum Kind { kSwitch, kOperation, kCommand, kErrorText };
    // Rows follow the order in which the initiation makes its calls, so deleted turns true once
    // RuvOr_SeqCreate has succeeded and reset once RuvOr_SeqEnter has. Switch codes come back
    // unchanged except the refused step, which gives 14; a failed SetTxRx or command gives 5 and a
    // failed ContCapture 6.
    struct Case {
        Kind kind;
        const char* operation;  // a switch operation, a tester operation or a command
        int code;
        int expected;
        bool deleted;  // the sequence was made, so it is removed again
        bool reset;    // the sequence mode was entered, so it is left again
    } cases[] = {
        {kSwitch, "RuvOr_SeqCreate", -104, -104, false, false},
        {kSwitch, "RuvOr_SeqStepAddTx", -1, 14, true, false},
        {kSwitch, "RuvOr_SeqTotalCaptureTimeGet", -102, -102, true, false},
        {kSwitch, "RuvOr_SeqStepCountGet", -102, -102, true, false},
        {kOperation, "SetTxRx", 3, 5, true, false},
        {kSwitch, "RuvOr_SeqLoad", -104, -104, true, false},
        {kSwitch, "RuvOr_SeqStepGainOffsetGet", -113, -113, true, false},
        {kSwitch, "RuvOr_SeqTriggerLevelSet", -112, -112, true, false},
        {kSwitch, "RuvOr_SeqEnter", -102, -102, true, false},
        {kOperation, "ContCapture", 1, 6, true, true},
        {kCommand, "L2_RX_MODE_SYNC=3", 3, 5, true, true},
        {kCommand, "SYS_RUN_ARM", 3, 5, true, true},
        // Status 0 with an error text: the instrument did not carry it out.
        {kErrorText, "L2_RX_MODE_SYNC=3", 0, 5, true, true},
        {kErrorText, "SYS_RUN_ARM", 0, 5, true, true},
        {kSwitch, "RuvOr_SeqStart", -102, -102, true, true},
    };
    for (const Case& c : cases) {
        RecordingDriver& d = Driver(HXEXT_MODEL_PB);
        // Fail and Once act on one call, Result until it is changed; that is why a tester
        // operation is set back to 0 at the end of the loop body.
        if (c.kind == kSwitch) d.Fail(c.operation, c.code);
        if (c.kind == kOperation) tester.Result(c.operation, c.code);
        if (c.kind == kCommand) tester.Once(c.operation, "", c.code);
        if (c.kind == kErrorText) tester.Once(c.operation, "ERROR: not armed", 0);
        BuildTwoSteps(HXV_PORT_LEFT);
        tester.ClearTranscript();
        EXPECT_EQ(HXEXT_MpsInitiateCapture(), c.expected) << c.operation;
        EXPECT_FALSE(State().txCaptureActive) << c.operation;
        // Nothing after the failure is asked for.
        EXPECT_EQ(tester.Count("RuvOr_SeqStart 7"), c.operation == std::string("RuvOr_SeqStart"))
            << c.operation;
        EXPECT_EQ(tester.Count("RuvOr_SeqDelete 7"), c.deleted ? 1 : 0) << c.operation;
        EXPECT_EQ(tester.Count("RuvOr_SeqReset"), c.reset ? 1 : 0) << c.operation;
        if (c.kind == kOperation) tester.Result(c.operation, 0);
        EXPECT_EQ(HXEXT_MpsFinishCapture(), 24) << c.operation;
    }
    // A step without an identifier cannot be played either.
    Driver(HXEXT_MODEL_PB).nextStep = 0;
    BuildTwoSteps(HXV_PORT_LEFT);
    // A step identifier of 0 counts as a refused step and gives the same 14 as the driver's -1 in
    // the table.
    EXPECT_EQ(HXEXT_MpsInitiateCapture(), 14);
}

TEST_F(TxCapture, BuildKeepsAtMost128StepsAndNegatesTheGainCode) {
    Driver(HXEXT_MODEL_PB);
    std::vector<double> level(200);
    std::vector<int> time(200, 50), gain(200), control(200, 1), count(200, 1);
    for (int i = 0; i < 200; ++i) {
        // From index 151 on the levels lie below the -150 dBm a step may have, so the build can
        // return 0 only because it looks at no step past the 128 it keeps.
        level[i] = -i;
        gain[i] = i;
    }
    ASSERT_EQ(HXEXT_MpsTxSequenceBuild(level.data(), time.data(), gain.data(), control.data(),
                                       count.data(), 200, HXV_PORT_RIGHT, -30.0),
              0);
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    const std::vector<std::string> steps = tester.Lines("RuvOr_SeqStepAddTx");
    ASSERT_EQ(steps.size(), 128u);
    // Index 127 is the last one kept: level -127, and gain code 127 passed on as -127.
    EXPECT_EQ(steps[127], "RuvOr_SeqStepAddTx 7 3 1 1 50 -127 2412 4 -30 -127");
}

TEST_F(TxCapture, EmptySequenceIsStillCreatedLoadedAndStarted) {
    Driver(HXEXT_MODEL_PB).totalCaptureUs = 0;
    // A value other than 0, so that the 0.0 checked in the first pass must have been written by
    // the initiation from the total of 0 us.
    tester.vsaSettings->samplingTimeSec = 0.5;
    // A negative count is taken as an empty sequence, so the null arrays are accepted with it too.
    for (int stepCount : {0, -5}) {
        tester.ClearTranscript();
        ASSERT_EQ(HXEXT_MpsTxSequenceBuild(nullptr, nullptr, nullptr, nullptr, nullptr, stepCount,
                                           HXV_PORT_LEFT, -25.0),
                  0);
        ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
        EXPECT_EQ(tester.Lines("RuvOr_SeqStepAddTx").size(), 0u);
        // The driver is installed once, so the first pass gets sequence 7 and the second 8.
        EXPECT_EQ(tester.Count("RuvOr_SeqLoad 7") + tester.Count("RuvOr_SeqLoad 8"), 1);
        EXPECT_EQ(tester.Lines("RuvOr_SeqStart").size(), 1u);
        EXPECT_EQ(tester.vsaSettings->samplingTimeSec, 0.0);
        ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
    }
}

// A refused build leaves nothing built: no capture runs on the plan before
// it, and no gain offsets of it are copied, until a build succeeds.
TEST_F(TxCapture, ARefusedBuildClearsWhatWasBuilt) {
    Driver(HXEXT_MODEL_PB);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double level[] = {-1.0, nan};
    const int one[] = {1, 1};
    struct Refusal {
        const int* control;
        double level;
        double trigger;
        int code;
    } refusals[] = {{nullptr, -1.0, 0.0, 1}, {one, nan, 0.0, 25}, {one, -1.0, nan, 25}};
    for (const Refusal& r : refusals) {
        // A full capture first leaves a plan, a port and gain offsets behind; otherwise there
        // would be nothing for the refused build to clear.
        BuildTwoSteps(HXV_PORT_LEFT);
        ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
        ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
        const double levels[] = {-1.0, r.level};
        EXPECT_EQ(HXEXT_MpsTxSequenceBuild(levels, one, one, r.control, one, 2, HXV_PORT_RIGHT,
                                           r.trigger),
                  r.code);
        tester.ClearTranscript();
        EXPECT_EQ(HXEXT_MpsInitiateCapture(), 26) << r.code;
        EXPECT_TRUE(tester.transcript.empty()) << r.code;
        EXPECT_EQ(HXEXT_MpsFinishCapture(), 24) << r.code;
        // The 99.0 fill tells entries left alone from entries copied: a copied offset would be
        // 1.00 or 1.01.
        std::vector<double> out(2, 99.0);
        EXPECT_EQ(HXEXT_DBG_GetVsaSequenceStepGainError(out.data(), 2), 0);
        EXPECT_THAT(out, ElementsAre(99.0, 99.0));
        EXPECT_EQ(dizevizi::TxTables().txPort, 0);
    }
    // The next build that succeeds is initiated as usual.
    ASSERT_EQ(HXEXT_MpsTxSequenceBuild(level, one, one, one, one, 1, HXV_PORT_RIGHT, 0.0), 0);
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    // The count was 1, so the NaN in the second place of level does not matter and one step is
    // added.
    EXPECT_EQ(tester.Lines("RuvOr_SeqStepAddTx").size(), 1u);
}

TEST_F(TxCapture, StepsNobodyCanPlayAreRefusedWith25) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A finite level is not enough: 1e10 and -1e10 fall outside the playable range and are refused
    // like NaN. Time and capture count have to be at least 1.
    struct Case {
        double level;
        int timeUs;
        int count;
        double trigger;
    } cases[] = {
        {nan, 100, 1, -25.0},  {inf, 100, 1, -25.0},   {-inf, 100, 1, -25.0},
        {1e10, 100, 1, -25.0}, {-1e10, 100, 1, -25.0}, {-10.0, 0, 1, -25.0},
        {-10.0, -5, 1, -25.0}, {-10.0, 100, 0, -25.0}, {-10.0, 100, -1, -25.0},
        {-10.0, 100, 1, nan},  {-10.0, 100, 1, inf},
    };
    BuildTwoSteps(HXV_PORT_LEFT);
    for (const Case& c : cases) {
        // The bad values stand in the second step: the first is fine.
        const double level[] = {-10.0, c.level};
        const int time[] = {100, c.timeUs}, count[] = {1, c.count}, zero[] = {0, 0};
        EXPECT_EQ(
            HXEXT_MpsTxSequenceBuild(level, time, zero, zero, count, 2, HXV_PORT_RIGHT, c.trigger),
            25)
            << c.level << " " << c.timeUs << " " << c.count << " " << c.trigger;
    }
    // Steps past the count are not looked at.
    const double level[] = {-10.0, nan};
    const int time[] = {100, 0}, count[] = {1, 0}, zero[] = {0, 0};
    EXPECT_EQ(HXEXT_MpsTxSequenceBuild(level, time, zero, zero, count, 1, HXV_PORT_LEFT, -25.0), 0);
}

// The level bounds belong to the playable range, a hair beyond them not.
TEST_F(TxCapture, StepLevelsFromMinus150To60DbmAreBuilt) {
    // Both ends are inclusive; a thousandth of a dB beyond either gives 25.
    struct Case {
        double level;
        int expected;
    } cases[] = {{-150.0, 0}, {60.0, 0}, {-150.001, 25}, {60.001, 25}};
    for (const Case& c : cases) {
        const double level[] = {c.level};
        const int one[] = {1};
        EXPECT_EQ(HXEXT_MpsTxSequenceBuild(level, one, one, one, one, 1, HXV_PORT_LEFT, -25.0),
                  c.expected)
            << c.level;
    }
}

TEST_F(TxCapture, GainErrorsCopyTheOffsetsOfTheLastInitiation) {
    std::vector<double> out(10, 99.0);
    // Nothing built yet: nothing copied.
    EXPECT_EQ(HXEXT_DBG_GetVsaSequenceStepGainError(out.data(), 10), 0);
    EXPECT_THAT(out, ElementsAreArray(std::vector<double>(10, 99.0)));

    Driver(HXEXT_MODEL_PB);
    const double level[5] = {};
    const int zero[5] = {};
    const int one[5] = {1, 1, 1, 1, 1};
    ASSERT_EQ(HXEXT_MpsTxSequenceBuild(level, one, zero, zero, one, 3, HXV_PORT_LEFT, 0.0), 0);
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);  // reads 1.00, 1.01, 1.02
    ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
    // This build is not initiated, so the offsets read for the three steps before remain, while
    // the step count grows to 5.
    ASSERT_EQ(HXEXT_MpsTxSequenceBuild(level, one, zero, zero, one, 5, HXV_PORT_LEFT, 0.0), 0);

    EXPECT_EQ(HXEXT_DBG_GetVsaSequenceStepGainError(out.data(), 10), 0);
    // Five entries are written: the offsets of steps 100 to 102, each the identifier divided by
    // 100, then 0.0 for the two steps not read yet; the places past the fifth keep 99.0.
    EXPECT_THAT(out, ElementsAre(1.00, 1.01, 1.02, 0.0, 0.0, 99.0, 99.0, 99.0, 99.0, 99.0));
    std::vector<double> three(4, 99.0);
    EXPECT_EQ(HXEXT_DBG_GetVsaSequenceStepGainError(three.data(), 3), 0);
    EXPECT_THAT(three, ElementsAre(1.00, 1.01, 1.02, 99.0));
    EXPECT_EQ(HXEXT_DBG_GetVsaSequenceStepGainError(nullptr, 3), 1);
    EXPECT_EQ(HXEXT_DBG_GetVsaSequenceStepGainError(nullptr, 0), 0);
}

TEST_F(TxCapture, EveryPhaseIsTimedUnderItsLabel) {
    Driver(HXEXT_MODEL_ET);
    ASSERT_EQ(HXEXT_StopDIzevIziTimer(), 0);  // the timer outlives the library's reset
    BuildTwoSteps(HXV_PORT_LEFT);
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
    const int id = State().timerId;
    for (const char* label :
         {"HXEXT_MpsTxSequenceBuild", "RuvOr_SeqDualHeadTestPortSet", "RuvOr_SeqLoad TX",
          "RuvOr_SeqStepGainOffsetGet TX", "RuvOr_SeqTriggerLevelSet TX", "RuvOr_SeqEnter TX",
          "ContCapture HXV_DC_NON_BLOCKING", "L2_RX_MODE_SYNC=3", "RuvOr_SeqStart TX",
          "ContCapture HXV_DC_WAIT_FOR_TRIGGER", "L2_RX_MODE_SYNC=0", "RuvOr_SeqStop TX",
          "RuvOr_SeqReset TX"}) {
        EXPECT_EQ(TIMER_HistoryCount(id, label), 1) << label;
    }
}

TEST_F(TxCapture, DebugVariantPhasesAreTimedUnderTheirLabels) {
    Driver(HXEXT_MODEL_PB);
    // Phases timed by earlier tests would add to the counts, since the timer's history survives a
    // library reset.
    ASSERT_EQ(HXEXT_StopDIzevIziTimer(), 0);
    ASSERT_EQ(HXEXT_DBG_EnableVsaSequenceInVsgSequence(1), 0);
    BuildTwoSteps(HXV_PORT_LEFT);
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
    struct Label {
        const char* text;
        int count;
    };
    // The receive sequence is put back once by the initiation and once by the finish, which gives
    // 2; the trigger level label stays at 0 because this variant skips that call.
    for (const Label& l :
         {Label{"RuvOr_SeqDelete for recreating TX", 1},
          Label{"RuvOr_SeqDelete for recreating RX", 2},
          Label{"RuvOr_SeqCreate for recreating RX", 2}, Label{"RuvOr_SeqTriggerLevelSet TX", 0}}) {
        EXPECT_EQ(TIMER_HistoryCount(State().timerId, l.text), l.count) << l.text;
    }
}

TEST_F(TxCapture, StepsTakeTheVsaFrequencyAndTheWholeSequenceTime) {
    RecordingDriver& d = Driver(HXEXT_MODEL_PB);
    tester.vsgSettings->rfFreqHz = 900e6;  // only the VSA's frequency counts
    struct Case {
        double vsaHz;
        unsigned totalUs;
        const char* stepTail;  // whole MHz cut toward zero
        double samplingSec;
    };
    // The frequency and the total are read at initiation: one build serves both rows. 2412.9 MHz
    // becomes 2412 and 5179.999999 becomes 5179. 3000000000 us exceeds the 32-bit int maximum of
    // 2147483647 and must still come out as 3000 s.
    const Case cases[] = {
        {2412.9e6, 1500, " -5 2412 4 -25 -10", 0.0015},
        // A total beyond the int range is still a length, not a negative one.
        {5179.999999e6, 3000000000u, " -5 5179 4 -25 -10", 3000.0},
    };
    BuildTwoSteps(HXV_PORT_LEFT);
    for (const Case& c : cases) {
        tester.vsaSettings->rfFreqHz = c.vsaHz;
        d.totalCaptureUs = c.totalUs;
        tester.ClearTranscript();
        ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
        const std::vector<std::string> steps = tester.Lines("RuvOr_SeqStepAddTx");
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_THAT(steps[0], ::testing::EndsWith(c.stepTail));
        EXPECT_DOUBLE_EQ(tester.vsaSettings->samplingTimeSec, c.samplingSec);
        ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
    }
}

// Records the arguments the procedures pass beside the command text, and
// fills every reply buffer to the size it is given.
class ArgumentRecordingTester : public ScriptedTester {
public:
    std::vector<std::string> calls;

    int MiscReqParm(const char* command, char* reply, int replySize, void* reserved,
                    int mode) override {
        calls.push_back(std::string(command) + " " + std::to_string(replySize) +
                        (reserved == nullptr ? " null " : " set ") + std::to_string(mode));
        // Fills as many bytes as the caller claims to have, so an overstated size would write past
        // the buffer. It runs before the base call so that a scripted reply is not overwritten.
        if (reply != nullptr && replySize > 0) std::memset(reply, 'X', replySize);
        return ScriptedTester::MiscReqParm(command, reply, replySize, reserved, mode);
    }
    int ContCapture(HXV_DC_CONT_ENUM mode, int wait) override {
        calls.push_back("ContCapture " + std::to_string(static_cast<int>(mode)) + " " +
                        std::to_string(wait));
        return ScriptedTester::ContCapture(mode, wait);
    }
};

// Runs outside the fixture because it needs the recording subclass as tester, so it makes the
// library resets itself.
TEST(TxCaptureArguments, SyncSendsUseA2048CharacterReplyAndCapturesWait) {
    dizevizi::LibraryResetForTests();
    ArgumentRecordingTester tester;
    ASSERT_EQ(HXEXT_Init(&tester), 0);
    InstallRecordingDriver(tester, HXEXT_MODEL_PB);
    BuildTwoSteps(HXV_PORT_LEFT);
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
    EXPECT_THAT(tester.calls,
                ElementsAre("ContCapture 33 1", "L2_RX_MODE_SYNC=3 2048 null 1",
                            "SYS_RUN_ARM 2048 null 1", "ContCapture 34 1",
                            "L2_RX_MODE_SYNC=0 2048 null 1", "SYS_RUN_ARM 2048 null 1"));
    // The local tester is about to be destroyed; the library must let go of it first.
    dizevizi::LibraryResetForTests();
}

TEST_F(TxCapture, WithoutATesterHandleNothingIsTouched) {
    dizevizi::LibraryResetForTests();  // no HXEXT_Init
    EXPECT_EQ(HXEXT_MpsInitiateCapture(), 2);
    EXPECT_FALSE(State().txCaptureActive);
    // Set by hand, so the finish cannot be refused with 24 for lack of a capture and the missing
    // tester handle is what gives the 2.
    State().txCaptureActive = true;
    EXPECT_EQ(HXEXT_MpsFinishCapture(), 2);
}

TEST_F(TxCapture, WithoutADriverNothingIsArmed) {
    BuildTwoSteps(HXV_PORT_LEFT);
    // The missing driver is noticed before the first tester operation, so neither SetTxRx nor
    // ContCapture is sent and no capture becomes active.
    EXPECT_EQ(HXEXT_MpsInitiateCapture(), RuvOr::RUVOR_ERROR_NO_DRIVER);
    EXPECT_TRUE(tester.transcript.empty());
    EXPECT_EQ(HXEXT_MpsFinishCapture(), 24);
}

}  // namespace
