#include "channel/logger_switch.h"

namespace RuvOr {

namespace {
LoggerSwitch pbSwitch;
LoggerSwitch etSwitch;
}  // namespace

LoggerSwitch& PbLoggerSwitch() {
    return pbSwitch;
}
LoggerSwitch& EtLoggerSwitch() {
    return etSwitch;
}

void LoggerSwitchesReset() {
    pbSwitch.on = false;
    etSwitch.on = false;
}

}  // namespace RuvOr
