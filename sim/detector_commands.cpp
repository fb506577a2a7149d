// The power detector: device list, DAC thresholds and registers.
#include <cstdio>

#include "command_families.h"
#include "firmware.h"
#include "locale_free_format.h"

namespace sim {

namespace {

constexpr double kDacMaxVolts = 3.3;
constexpr uint32_t kDetectorRegisters = 16;

// Checks the address count first and the id second, so a badly formed command is reported as
// malformed even when no detector is present. On failure the reply is already filled in and the
// caller just passes the status on.
int DetectorId(Firmware& fw, const Command& c, Reply& reply, size_t expectedAddresses) {
    uint32_t id = 0;
    if (c.address.size() != expectedAddresses || !AddressNumber(c, 0, id))
        return Fail(reply, kStatusMalformed, "expected :detector");
    if (id != fw.bench.detectorId || fw.bench.faults.missingDetector)
        return Fail(reply, kStatusNoDevice, "no such detector");
    return kStatusOk;
}

// Count, fields per entry, then id, serial, channels, firmware.
int DeviceList(Firmware& fw, const Command& c, Reply& reply) {
    if (HasArguments(c)) return Fail(reply, kStatusMalformed, "no value expected");
    if (fw.bench.faults.missingDetector) return Answer(reply, "0,4");
    char text[128];
    std::snprintf(text, sizeof text, "1,4,%u,%s,4,PD_1.1", fw.bench.detectorId,
                  fw.bench.boxSerial.c_str());
    return Answer(reply, text);
}

int Dac(Firmware& fw, const Command& c, Reply& reply) {
    if (int rc = DetectorId(fw, c, reply, 2)) return rc;
    uint32_t ch = 0;
    if (!AddressNumber(c, 1, ch))
        return Fail(reply, kStatusMalformed, "expected :detector:channel");
    if (ch > 3) return Fail(reply, kStatusOutOfRange, "no such channel");
    if (c.name == "PD_DAC_GET") {
        if (c.hasValue) return Fail(reply, kStatusMalformed, "no value expected");
        char text[32];
        locale_free::Snprintf(text, sizeof text, "%.4f", fw.detectorDacVolts[ch]);
        return Answer(reply, text);
    }
    double volts = 0.0;
    if (!HasValues(c, 1) || !ParseReal(c.values[0], volts))
        return Fail(reply, kStatusMalformed, "expected volts");
    if (volts < 0.0 || volts > kDacMaxVolts)
        return Fail(reply, kStatusOutOfRange, "voltage out of range");
    fw.detectorDacVolts[ch] = volts;
    return Answer(reply, "");
}

// Unlike the DAC channel, the register number comes after the '=', also for a get:
// "L1_PD_REG_GET:7=3" reads register 3 of detector 7. A set takes register and value, as in
// "=3,0x10".
int Register(Firmware& fw, const Command& c, Reply& reply) {
    if (int rc = DetectorId(fw, c, reply, 1)) return rc;
    uint32_t reg = 0, value = 0;
    if (c.name == "L1_PD_REG_GET") {
        if (!HasValues(c, 1) || !ParseUnsigned(c.values[0], reg))
            return Fail(reply, kStatusMalformed, "expected register");
        if (reg >= kDetectorRegisters) return Fail(reply, kStatusOutOfRange, "no such register");
        char text[32];
        std::snprintf(text, sizeof text, "%u", fw.detectorRegisters[reg]);
        return Answer(reply, text);
    }
    if (!HasValues(c, 2) || !ParseUnsigned(c.values[0], reg) || !ParseUnsigned(c.values[1], value))
        return Fail(reply, kStatusMalformed, "expected register,value");
    if (reg >= kDetectorRegisters) return Fail(reply, kStatusOutOfRange, "no such register");
    // Goes through the firmware instead of storing directly, because a write to register 0 can
    // start or stop a sequence.
    fw.WriteDetectorRegister(reg, value);
    return Answer(reply, "");
}

struct DetectorCommand {
    const char* name;
    int (*handler)(Firmware&, const Command&, Reply&);
};

const DetectorCommand kDetectorCommands[] = {
    {"PD_DEV_SHOW_ALL", DeviceList}, {"PD_DAC_SET", Dac},         {"PD_DAC_GET", Dac},
    {"L1_PD_REG_SET", Register},     {"L1_PD_REG_GET", Register},
};

}  // namespace

// Names are compared whole, since the dispatcher has matched just the prefix. The box test follows
// the name match, so an unknown name is reported as unknown on models without a box too.
int HandleDetectorCommand(Firmware& fw, const Command& c, Reply& reply) {
    for (const DetectorCommand& d : kDetectorCommands) {
        if (c.name != d.name) continue;
        if (!fw.HasBox()) return Fail(reply, kStatusNoDevice, "no power detector");
        return d.handler(fw, c, reply);
    }
    return Fail(reply, kStatusUnknownCommand, "unknown detector command");
}

}  // namespace sim
