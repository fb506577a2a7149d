// OsSleep (the Windows Sleep) and the wall clock with milliseconds. By default they are the
// operating system's; a virtual clock can be installed, after which Sleep
// advances virtual time at once, so time-outs cost nothing and runs repeat.
#pragma once

#include <cstdint>

#include "os_export.h"

struct WallTime {
    int64_t seconds;
    unsigned short millis;
};

extern "C" {
// Stand-in for the Windows Sleep: blocks for ms milliseconds (virtual clock:
// advances it by ms at once).
OSCLOCK_API void OsSleep(unsigned long ms);
// Current wall-clock time.
OSCLOCK_API WallTime OsNow(void);
// Milliseconds since an arbitrary fixed start, on the same clock as Sleep.
OSCLOCK_API uint64_t OsMonotonicMs(void);

// Installs the virtual clock, starting at startMs milliseconds.
OSCLOCK_API void OsUseVirtualClock(uint64_t startMs);
// Returns to the operating system's clock.
OSCLOCK_API void OsUseRealClock(void);
OSCLOCK_API bool OsVirtualClockActive(void);
// Moves the virtual clock forward (no effect on the real clock).
OSCLOCK_API void OsAdvanceVirtualClock(uint64_t ms);
}
