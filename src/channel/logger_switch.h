// The logger switches, one per driver class: the PB driver has its own, the
// ET and MIMO drivers share one. A command channel is bound to its class's
// switch when the hardware-control record constructs it.
#pragma once

namespace RuvOr {

struct LoggerSwitch {
    bool on = false;
};

LoggerSwitch& PbLoggerSwitch();
LoggerSwitch& EtLoggerSwitch();
// Turns both switches off again (library reset for tests).
void LoggerSwitchesReset();

}  // namespace RuvOr
