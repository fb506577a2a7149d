#include "os_clock.h"

#include <chrono>
#include <thread>

namespace {
bool virtualActive = false;
uint64_t virtualMs = 0;

// Wall clock for time stamps; it may jump (clock set, time sync).
uint64_t RealEpochMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Durations come from a clock that never goes back, so a wall-clock step
// cannot make a measured time negative.
uint64_t RealSteadyMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

extern "C" {

void OsSleep(unsigned long ms) {
    if (virtualActive) {
        virtualMs += ms;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t OsMonotonicMs(void) {
    return virtualActive ? virtualMs : RealSteadyMs();
}

WallTime OsNow(void) {
    uint64_t ms = virtualActive ? virtualMs : RealEpochMs();
    WallTime t;
    t.seconds = static_cast<int64_t>(ms / 1000);
    t.millis = static_cast<unsigned short>(ms % 1000);
    return t;
}

void OsUseVirtualClock(uint64_t startMs) {
    virtualActive = true;
    virtualMs = startMs;
}

void OsUseRealClock(void) {
    virtualActive = false;
}

bool OsVirtualClockActive(void) {
    return virtualActive;
}

void OsAdvanceVirtualClock(uint64_t ms) {
    if (virtualActive) virtualMs += ms;
}
}
