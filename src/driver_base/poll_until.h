// The polling wait of the drivers: a condition checked every pollMs until it
// holds or timeoutMs have passed since the start of the wait.
#pragma once

#include <cstdint>

#include "driver_base/CRuvOr.h"
#include "os_clock.h"

namespace RuvOr {

// The time-out is checked before each poll, so a time-out of 0 fails before
// the first one. Records 0 when `done` returns true, otherwise -107 with
// `timeoutMessage`.
template <typename Done>
int PollUntil(CRuvOr& drv, unsigned pollMs, unsigned timeoutMs, const char* timeoutMessage,
              Done done) {
    const uint64_t start = OsMonotonicMs();
    while (OsMonotonicMs() - start < timeoutMs) {
        if (done()) return drv.ErrorSet(RUVOR_SUCCESS, nullptr);
        OsSleep(pollMs);
    }
    return drv.ErrorSet(RUVOR_ERROR_TIMEOUT, timeoutMessage);
}

}  // namespace RuvOr
