// The progress lines of a long call, on a clock the test moves: one line per
// interval while the call runs, none after it ends, and a call that runs
// over its expected time says so.
#include <gtest/gtest.h>

#include <future>
#include <sstream>

#include "sweep/progress_ticker.h"

namespace bench_tool {
namespace {

// Lets `ticks` intervals pass, tells the test (every line is written by
// then), then waits for the stop like the real clock.
ProgressTicker::Wait TicksThenStop(int ticks, std::promise<void>& idle) {
    return [ticks, &idle](std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                          const bool& stopped, double) mutable {
        if (ticks-- > 0) return false;
        idle.set_value();
        wake.wait(lock, [&] { return stopped; });
        return true;
    };
}

TEST(ProgressTickerTest, OneLinePerIntervalUntilTheCallEnds) {
    const struct {
        int ticks;
        double expectedS;
        const char* lines;
    } cases[] = {
        {0, 10.0, ""},
        {2, 12.0,
         "dizevizi: sweep 1/3 playing 127 steps: 5 s of about 12 s\n"
         "dizevizi: sweep 1/3 playing 127 steps: 10 s of about 12 s\n"},
        {3, 12.0,
         "dizevizi: sweep 1/3 playing 127 steps: 5 s of about 12 s\n"
         "dizevizi: sweep 1/3 playing 127 steps: 10 s of about 12 s\n"
         "dizevizi: sweep 1/3 playing 127 steps: 15 s, longer than the 12 s expected\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        std::promise<void> idle;
        {
            ProgressTicker ticker(out, "sweep 1/3 playing 127 steps", c.expectedS, 5.0,
                                  TicksThenStop(c.ticks, idle));
            idle.get_future().wait();
        }
        EXPECT_EQ(out.str(), c.lines) << c.ticks;
    }
}

}  // namespace
}  // namespace bench_tool
