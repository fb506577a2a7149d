// The library's timer entry points and the phase timing the procedures use.
#include <gtest/gtest.h>

#include <string>

#include "DIzevIzi.h"
#include "frame/library_state.h"
#include "frame/library_timer.h"
#include "os_clock.h"
#include "procedures/library_reset.h"
#include "vantor_timer.h"

using dizevizi::State;

namespace {

// Drives the timer entry points and the phase timing on a virtual clock, so that durations are
// exact and no test really waits. A start creates the timer and logger and leaves their ids in the
// shared State; the phase functions measure only while that timer id is set, and leave the last
// duration there as well. Stopping clears the history but keeps the timer.
class LibraryTimer : public ::testing::Test {
protected:
    void SetUp() override {
        dizevizi::LibraryResetForTests();
        OsUseVirtualClock(5000);
    }
    void TearDown() override {
        // The history has to go before the reset, which puts the id back to -1 and would leave
        // nothing to clear it by.
        if (State().timerId != -1) TIMER_ClearTimerHistory(State().timerId);
        OsUseRealClock();
        dizevizi::LibraryResetForTests();
    }
};

TEST_F(LibraryTimer, StopAndReportBeforeAnyTimerDoNothing) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(HXEXT_StopDIzevIziTimer(), 0);
    EXPECT_EQ(HXEXT_ReportTimerDurations(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(State().timerId, -1);
}

TEST_F(LibraryTimer, StartCreatesTimerAndLoggerWithoutATesterHandle) {
    EXPECT_EQ(HXEXT_StartDIzevIziTimer(), 0);
    EXPECT_NE(State().timerId, -1);
    EXPECT_NE(State().loggerId, -1);
    EXPECT_FALSE(State().initialised);
    const int timerId = State().timerId;
    // A second start must reuse the timer; a new id would part the phases measured so far from the
    // later ones.
    EXPECT_EQ(HXEXT_StartDIzevIziTimer(), 0);
    EXPECT_EQ(State().timerId, timerId);
}

TEST_F(LibraryTimer, PhasesAreMeasuredClearedAndReported) {
    ASSERT_EQ(HXEXT_StartDIzevIziTimer(), 0);
    const int id = State().timerId;
    TIMER_ClearTimerHistory(id);

    dizevizi::PhaseTimerStart("RuvOr_SeqLoad TX");
    // Only the virtual clock moves, so the phase lasts exactly 250 ms.
    OsSleep(250);
    dizevizi::PhaseTimerStop("RuvOr_SeqLoad TX");
    EXPECT_DOUBLE_EQ(State().lastTimerDuration, 250.0);
    EXPECT_EQ(TIMER_HistoryCount(id, "RuvOr_SeqLoad TX"), 1);

    testing::internal::CaptureStdout();
    EXPECT_EQ(HXEXT_ReportTimerDurations(), 0);
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("DIZEVIZI"), std::string::npos) << report;
    EXPECT_NE(report.find("RuvOr_SeqLoad TX"), std::string::npos) << report;

    EXPECT_EQ(HXEXT_StopDIzevIziTimer(), 0);
    EXPECT_EQ(TIMER_HistoryCount(id, nullptr), 0);
    EXPECT_EQ(State().timerId, id);  // the timer itself stays
}

TEST_F(LibraryTimer, PhasesWithoutATimerMeasureNothing) {
    // A marker value: had the phase been measured, the 40 ms sleep would have replaced it.
    State().lastTimerDuration = 12.0;
    dizevizi::PhaseTimerStart("HXEXT_MpsTxSequenceBuild");
    OsSleep(40);
    dizevizi::PhaseTimerStop("HXEXT_MpsTxSequenceBuild");
    EXPECT_EQ(State().lastTimerDuration, 12.0);
}

}  // namespace
