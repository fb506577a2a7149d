// A line on the progress stream every few seconds while one long library
// call runs (a sweep of a thousand steps plays for tens of seconds in one
// call): what plays and how much of its expected time is left.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace bench_tool {

class ProgressTicker {
public:
    // Waits up to the interval; returns true when the ticker was stopped.
    // The default waits on the real clock; tests pass their own.
    using Wait = std::function<bool(std::unique_lock<std::mutex>&, std::condition_variable&,
                                    const bool& stopped, double intervalS)>;

    // Starts ticking at once: every intervalS seconds a line
    // "dizevizi: <what>: 5 s of about 38 s" on out.
    ProgressTicker(std::ostream& out, std::string what, double expectedS, double intervalS = 5.0,
                   Wait wait = {});
    ~ProgressTicker();  // stops and joins

    ProgressTicker(const ProgressTicker&) = delete;
    ProgressTicker& operator=(const ProgressTicker&) = delete;

private:
    void Run();

    std::ostream& out_;
    const std::string what_;
    const double expectedS_;
    const double intervalS_;
    Wait wait_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::thread thread_;
};

}  // namespace bench_tool
