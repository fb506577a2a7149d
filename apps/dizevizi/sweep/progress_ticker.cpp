/*
 * Prints lines from a thread of its own until destroyed. Run waits, prints when the wait ends
 * unstopped, and repeats; the destructor sets stopped_ under mutex_, wakes the thread and joins
 * it. thread_ is declared last, so the members Run reads exist before it starts.
 */
#include "sweep/progress_ticker.h"

#include <chrono>

#include "report/text_format.h"

namespace bench_tool {

namespace {

bool WaitOnRealClock(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                     const bool& stopped, double intervalS) {
    return wake.wait_for(lock, std::chrono::duration<double>(intervalS), [&] { return stopped; });
}

}  // namespace

ProgressTicker::ProgressTicker(std::ostream& out, std::string what, double expectedS,
                               double intervalS, Wait wait)
    : out_(out),
      what_(std::move(what)),
      expectedS_(expectedS),
      intervalS_(intervalS),
      wait_(wait ? std::move(wait) : Wait(WaitOnRealClock)),
      thread_([this] { Run(); }) {}

ProgressTicker::~ProgressTicker() {
    {
        // The lock must be gone before the join: Run needs mutex_ to return from its wait.
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ProgressTicker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    double elapsedS = 0.0;
    while (!wait_(lock, wake_, stopped_, intervalS_)) {
        // Adds up intervals, not measured time: at 5 s with 38 s expected, the eighth line (40 s)
        // is the first over.
        elapsedS += intervalS_;
        // A call that runs over its expected time says so instead of
        // counting down below zero.
        out_ << (elapsedS <= expectedS_
                     ? TextFormat("dizevizi: %s: %.0f s of about %.0f s\n", what_.c_str(), elapsedS,
                                  expectedS_)
                     : TextFormat("dizevizi: %s: %.0f s, longer than the %.0f s expected\n",
                                  what_.c_str(), elapsedS, expectedS_))
             << std::flush;
    }
}

}  // namespace bench_tool
