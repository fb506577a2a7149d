// The timer and logger stand-ins: named registries, labelled durations on the
// Sleep clock, and the per-label report.
#include <gtest/gtest.h>

#include <string>

#include "os_clock.h"
#include "vantor_logger.h"
#include "vantor_timer.h"

namespace {

// The registry hands back the same timer for the same name, so all these tests share one history.
// It is cleared before and after each test to keep their counts independent.
class VantorTimer : public ::testing::Test {
protected:
    void SetUp() override {
        OsUseVirtualClock(0);
        ASSERT_EQ(TIMER_CreateTimer("PLATFORM_TEST", &id_, 0), 0);
        TIMER_ClearTimerHistory(id_);
    }
    void TearDown() override {
        TIMER_ClearTimerHistory(id_);
        OsUseRealClock();
    }
    // Records one duration of exactly ms under the label. The -1.0 start value shows that the stop
    // call stored a result. A failed ASSERT leaves only this helper, and the calling test goes on.
    void Measure(const char* label, unsigned long ms) {
        ASSERT_EQ(TIMER_StartTimer(id_, label, 0), 0);
        OsSleep(ms);
        double duration = -1.0;
        ASSERT_EQ(TIMER_StopTimer(id_, label, &duration, 0), 0);
        EXPECT_DOUBLE_EQ(duration, static_cast<double>(ms));
    }
    int id_ = -1;
};

TEST_F(VantorTimer, HistoryKeepsTheMostRecentDurationsOnly) {
    // Ten old entries followed by a full limit of new ones push all ten out. The limit covers the
    // timer as a whole: counted per label, "oldest" would still have ten.
    for (int i = 0; i < 10; ++i) Measure("oldest", 1);
    for (unsigned i = 0; i < TIMER_HISTORY_LIMIT; ++i) Measure("recent", 2);
    EXPECT_EQ(TIMER_HistoryCount(id_, nullptr), static_cast<int>(TIMER_HISTORY_LIMIT));
    EXPECT_EQ(TIMER_HistoryCount(id_, "oldest"), 0);
    EXPECT_DOUBLE_EQ(TIMER_HistoryTotalMs(id_, "recent"), 2.0 * TIMER_HISTORY_LIMIT);
}

TEST_F(VantorTimer, SameNameGivesTheSameTimer) {
    // Other tests may have added timers to the registry, so the check is that the count does not
    // grow, not that it has a fixed value.
    const int count = TIMER_TimerCount();
    int again = -1;
    EXPECT_EQ(TIMER_CreateTimer("PLATFORM_TEST", &again, 0), 0);
    EXPECT_EQ(again, id_);
    EXPECT_EQ(TIMER_TimerCount(), count);
    int other = -1;
    EXPECT_EQ(TIMER_CreateTimer("PLATFORM_TEST_OTHER", &other, 0), 0);
    EXPECT_NE(other, id_);
    EXPECT_EQ(TIMER_CreateTimer(nullptr, &other, 0), -1);
    EXPECT_EQ(TIMER_CreateTimer("X", nullptr, 0), -1);
}

TEST_F(VantorTimer, LabelledDurationsAreKeptPerLabel) {
    Measure("load", 120);
    Measure("load", 80);
    Measure("run", 1000);
    EXPECT_EQ(TIMER_HistoryCount(id_, "load"), 2);
    // The label total is 120 + 80 = 200; with the 1000 of "run", the null label gives 1200.
    EXPECT_DOUBLE_EQ(TIMER_HistoryTotalMs(id_, "load"), 200.0);
    EXPECT_EQ(TIMER_HistoryCount(id_, nullptr), 3);
    EXPECT_DOUBLE_EQ(TIMER_HistoryTotalMs(id_, nullptr), 1200.0);

    EXPECT_EQ(TIMER_ClearTimerHistory(id_), 0);
    EXPECT_EQ(TIMER_HistoryCount(id_, nullptr), 0);
}

TEST_F(VantorTimer, ReportPrintsCountTotalAndMeanPerLabel) {
    Measure("RuvOr_SeqLoad RX", 120);
    Measure("RuvOr_SeqLoad RX", 80);
    testing::internal::CaptureStdout();
    EXPECT_EQ(TIMER_ReportTimerDurations(TimerTimeStamp{}, TimerTimeStamp{}), 0);
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("Timer PLATFORM_TEST\n"), std::string::npos) << report;
    const size_t row = report.find("RuvOr_SeqLoad RX");
    ASSERT_NE(row, std::string::npos) << report;
    // Cutting out the label's own line keeps the numbers below from matching another row. Two
    // durations of 120 and 80 give count 2, total 200.0 and mean 100.00.
    const std::string line = report.substr(row, report.find('\n', row) - row);
    EXPECT_NE(line.find(" 2 "), std::string::npos) << line;
    EXPECT_NE(line.find("200.0"), std::string::npos) << line;
    EXPECT_NE(line.find("100.00"), std::string::npos) << line;
}

TEST_F(VantorTimer, MisuseIsRefusedWithoutRecording) {
    // A refused stop must leave the caller's variable alone, which the marker 5.0 makes visible.
    double duration = 5.0;
    EXPECT_EQ(TIMER_StopTimer(id_, "never started", &duration, 0), -1);
    EXPECT_EQ(duration, 5.0);
    EXPECT_EQ(TIMER_StartTimer(-1, "x", 0), -1);
    EXPECT_EQ(TIMER_StopTimer(-1, "x", &duration, 0), -1);
    EXPECT_EQ(TIMER_StartTimer(id_, nullptr, 0), -1);
    EXPECT_EQ(TIMER_ClearTimerHistory(12345), -1);
    EXPECT_EQ(TIMER_HistoryCount(id_, nullptr), 0);
}

TEST_F(VantorTimer, ClockSwitchInsideAMeasurementGivesNoWrappedDuration) {
    OsUseVirtualClock(uint64_t{1} << 60);  // far beyond any real clock reading
    ASSERT_EQ(TIMER_StartTimer(id_, "switch", 0), 0);
    // The stop reading is now far below the start reading of 2^60, so a plain unsigned subtraction
    // would wrap to a huge number. The stop still succeeds and reports 0.
    OsUseRealClock();
    double duration = -1.0;
    ASSERT_EQ(TIMER_StopTimer(id_, "switch", &duration, 0), 0);
    EXPECT_EQ(duration, 0.0);
}

TEST(VantorLogger, SameNameGivesTheSameLogger) {
    int first = -1;
    int second = -1;
    ASSERT_EQ(LOGGER_CreateLogger("PLATFORM_LOGGER", &first, 0), 0);
    // The count is taken after the first creation, so the second call must find the existing
    // logger and add none.
    const int count = LOGGER_LoggerCount();
    ASSERT_EQ(LOGGER_CreateLogger("PLATFORM_LOGGER", &second, 0), 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(LOGGER_LoggerCount(), count);
    EXPECT_EQ(LOGGER_CreateLogger(nullptr, &first, 0), -1);
    EXPECT_EQ(LOGGER_CreateLogger("PLATFORM_LOGGER", nullptr, 0), -1);
}

}  // namespace
