// The frame entry points: initialisation, the handle's error text, the debug
// switches and the library state they start from.
#include <gtest/gtest.h>

#include "DIzevIzi.h"
#include "ScriptedTester.h"
#include "frame/library_state.h"
#include "procedures/library_reset.h"
#include "procedures/tx/tx_state.h"
#include "vantor_logger.h"
#include "vantor_timer.h"

using dizevizi::State;

namespace {

// The library state is shared by the whole process, so it is reset on both sides of each test. The
// reset afterwards also drops the pointer to a tester that lived on the test's stack and is
// already gone.
class LibraryFrame : public ::testing::Test {
protected:
    void SetUp() override { dizevizi::LibraryResetForTests(); }
    void TearDown() override { dizevizi::LibraryResetForTests(); }
};

TEST_F(LibraryFrame, StateStartsAtItsLoadValues) {
    const dizevizi::LibraryState& s = State();
    EXPECT_EQ(s.tester, nullptr);
    EXPECT_FALSE(s.initialised);
    EXPECT_EQ(s.modelType, 0);
    EXPECT_FALSE(s.zelbAttnCorrection);
    EXPECT_EQ(s.mpsHandle, 0);
    EXPECT_FALSE(s.txCaptureActive);
    EXPECT_FALSE(s.txSeqEntered);
    EXPECT_FALSE(s.keepSeqMode);
    EXPECT_EQ(s.dbgVsaSeqInVsgSeq, 0);
    EXPECT_FALSE(s.dbgLoopback);
    EXPECT_FALSE(s.rxSeqEntered);
    // An id of -1 means that no timer or logger has been obtained yet; a successful init replaces
    // both.
    EXPECT_EQ(s.timerId, -1);
    EXPECT_EQ(s.loggerId, -1);
    EXPECT_EQ(s.lastTimerDuration, 0.0);
    EXPECT_STREQ(s.serialNumber, "");
}

TEST_F(LibraryFrame, ResetReleasesTheZelbPortListAndClearsEveryField) {
    dizevizi::LibraryState& s = State();
    // The reset takes over this array and has to release it with delete[]. The reference s is read
    // again afterwards, so the reset must refill the one state object in place.
    dizevizi::ZelbPortList() = new int[3]{2, 3, -1};
    s.modelType = HXEXT_MODEL_ZELB;
    s.timerId = 7;
    s.serialNumber[0] = 'Z';
    dizevizi::LibraryResetForTests();
    EXPECT_EQ(dizevizi::ZelbPortList(),
              nullptr);  // freed: the sanitizer build sees a leak otherwise
    EXPECT_EQ(s.modelType, 0);
    EXPECT_EQ(s.timerId, -1);
    EXPECT_STREQ(s.serialNumber, "");
}

TEST_F(LibraryFrame, InitRefusesANullHandleAndKeepsThePreviousOne) {
    EXPECT_EQ(HXEXT_Init(nullptr), 2);
    EXPECT_FALSE(State().initialised);
    EXPECT_EQ(State().timerId, -1);  // nothing else happened
    int modelType = -1;
    // Without a handle the call returns 2 but still writes the model type, replacing the -1 set
    // above with 0.
    EXPECT_EQ(HXEXT_MpsInitialize(&modelType, nullptr, 0), 2);  // still no handle
    EXPECT_EQ(modelType, 0);

    ScriptedTester tester;
    ASSERT_EQ(HXEXT_Init(&tester), 0);
    // A null handle is refused before the stored one is touched, so the library stays usable with
    // the earlier tester.
    EXPECT_EQ(HXEXT_Init(nullptr), 2);
    EXPECT_EQ(State().tester, &tester);
    EXPECT_TRUE(State().initialised);
}

TEST_F(LibraryFrame, SecondInitReplacesTheHandleButCreatesNoSecondTimerOrLogger) {
    ScriptedTester first;
    ScriptedTester second;
    ASSERT_EQ(HXEXT_Init(&first), 0);
    const int timerId = State().timerId;
    const int loggerId = State().loggerId;
    EXPECT_NE(timerId, -1);
    EXPECT_NE(loggerId, -1);
    // The counts are compared before and after instead of with a fixed number, since other tests
    // in the process may have created entries.
    const int timers = TIMER_TimerCount();
    const int loggers = LOGGER_LoggerCount();

    ASSERT_EQ(HXEXT_Init(&second), 0);
    EXPECT_EQ(State().tester, &second);
    EXPECT_EQ(State().timerId, timerId);
    EXPECT_EQ(State().loggerId, loggerId);
    EXPECT_EQ(TIMER_TimerCount(), timers);
    EXPECT_EQ(LOGGER_LoggerCount(), loggers);

    // Even after a reset of the state, the registries hand back the same
    // "DIZEVIZI" timer and logger instead of making new ones.
    dizevizi::LibraryResetForTests();
    // The reset put the ids back to -1, so this init has to ask the registries again and must
    // receive the existing entries.
    ASSERT_EQ(HXEXT_Init(&first), 0);
    EXPECT_EQ(State().timerId, timerId);
    EXPECT_EQ(TIMER_TimerCount(), timers);
    EXPECT_EQ(LOGGER_LoggerCount(), loggers);
}

TEST_F(LibraryFrame, LastErrorTextIsReadableBeforeInitAndIsTheHandlesAfterwards) {
    // A caller may print this text before init, so it must be an empty string and not null.
    const char* before = HXEXT_GetDUvedHndlLastErrMsg();
    ASSERT_NE(before, nullptr);
    EXPECT_STREQ(before, "");

    ScriptedTester first;
    ScriptedTester second;
    ASSERT_EQ(HXEXT_Init(&first), 0);
    // The addresses are compared: the call returns the handle's own buffer, not a copy. Text
    // written after init, as below, is therefore visible, and a second init moves the result to
    // the new handle's buffer.
    EXPECT_EQ(HXEXT_GetDUvedHndlLastErrMsg(), first.lastErrorText);
    ASSERT_EQ(HXEXT_Init(&second), 0);
    std::snprintf(second.lastErrorText, sizeof second.lastErrorText, "%s", "VSA timed out");
    EXPECT_EQ(HXEXT_GetDUvedHndlLastErrMsg(), second.lastErrorText);
    EXPECT_STREQ(HXEXT_GetDUvedHndlLastErrMsg(), "VSA timed out");
}

TEST_F(LibraryFrame, DebugSwitchesStoreWhatTheyAreGiven) {
    EXPECT_EQ(HXEXT_DBG_EnableVsaSequenceInVsgSequence(2), 0);
    EXPECT_EQ(State().dbgVsaSeqInVsgSeq, 2);  // any nonzero value is on, kept as given
    EXPECT_EQ(HXEXT_DBG_EnableVsaSequenceInVsgSequence(0), 0);
    EXPECT_EQ(State().dbgVsaSeqInVsgSeq, 0);

    // Unlike the switch above, this one keeps just on or off: 2 and -1 both read back as true.
    EXPECT_EQ(HXEXT_DBG_KeepVsaVsgInSequenceMode(2), 0);
    EXPECT_TRUE(State().keepSeqMode);
    EXPECT_EQ(HXEXT_DBG_KeepVsaVsgInSequenceMode(-1), 0);
    EXPECT_TRUE(State().keepSeqMode);
    EXPECT_EQ(HXEXT_DBG_KeepVsaVsgInSequenceMode(0), 0);
    EXPECT_FALSE(State().keepSeqMode);

    EXPECT_EQ(HXEXT_DBG_EnableLoopbackTest(), 0);
    EXPECT_TRUE(State().dbgLoopback);
    EXPECT_EQ(HXEXT_DBG_EnableLoopbackTest(), 0);  // no call turns it off
    EXPECT_TRUE(State().dbgLoopback);

    // The switches need no initialised library.
    EXPECT_FALSE(State().initialised);
}

}  // namespace
