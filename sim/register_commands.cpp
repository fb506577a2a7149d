// Register files, DAC period counter, trigger gap time-out and mode commands.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "command_families.h"
#include "firmware.h"

namespace sim {

namespace {

// Valid register numbers are 0 to 63, for the analyser and the generator alike.
constexpr uint32_t kRegisterCount = 64;

// The cast makes the argument match the format on platforms where uint64_t is not unsigned long
// long.
std::string Decimal(uint64_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(v));
    return text;
}

}  // namespace

// Both prefixes, for analyser and generator, are 11 characters long, so what follows position 11
// is the operation. The name must have at least that length, because substr throws beyond the end.
// Any name without the analyser prefix is taken as a generator command.
int HandleRegisterCommand(Firmware& fw, const Command& c, Reply& reply) {
    bool analyser = c.name.compare(0, 11, "L1_VSA_REG_") == 0;
    std::string op = c.name.substr(11);
    uint32_t reg = 0, value = 0;
    if (op == "SET") {
        if (!HasValues(c, 2) || !ParseUnsigned(c.values[0], reg) ||
            !ParseUnsigned(c.values[1], value))
            return Fail(reply, kStatusMalformed, "expected register,value");
        if (reg >= kRegisterCount) return Fail(reply, kStatusOutOfRange, "no such register");
        // Writes go through the firmware and not straight into the maps, because a register write
        // can start or stop a sequence.
        if (analyser)
            fw.WriteVsaRegister(reg, value);
        else
            fw.WriteVsgRegister(reg, value);
        return Answer(reply, "");
    }
    if (op == "GET") {
        if (!HasValues(c, 1) || !ParseUnsigned(c.values[0], reg))
            return Fail(reply, kStatusMalformed, "expected register");
        if (reg >= kRegisterCount) return Fail(reply, kStatusOutOfRange, "no such register");
        // A register that was never written reads as 0: the map lookup inserts a zero entry.
        return Answer(reply, Decimal(analyser ? fw.vsaRegisters[reg] : fw.vsgRegisters[reg]));
    }
    return Fail(reply, kStatusUnknownCommand, "unknown register command");
}

int HandleSamplingCommand(Firmware& fw, const Command& c, Reply& reply) {
    if (c.name == "L1_SAMPLING_DAC_PER_NO") {
        uint32_t periods = 0;
        if (!HasValues(c, 1) || !ParseUnsigned(c.values[0], periods))
            return Fail(reply, kStatusMalformed, "expected a period count");
        if (periods > 0xFFFF) return Fail(reply, kStatusOutOfRange, "period count too large");
        // Only stores the request. Playback picks it up at the next SYS_RUN_SETUP, so a count sent
        // during playback leaves the running one unchanged.
        fw.dac.periodsRequested = periods;
        return Answer(reply, "");
    }
    if (c.name == "L1_SAMPLING_DAC_PER_NO_DONE") {
        if (c.hasValue) return Fail(reply, kStatusMalformed, "no value expected");
        uint32_t remaining = 0;
        if (fw.GeneratorBusy()) {
            // A receive sequence has no period count to report, so the answer is just 1 for as
            // long as the generator is busy.
            if (fw.receiver.playing()) {
                remaining = 1;
            } else {
                double doneUs = (Firmware::NowMs() - fw.dac.startMs) * 1000.0;
                // Only completed periods are subtracted: 5 periods of 250000 us after 600 ms have
                // 2 done and 3 left. While the generator is busy the answer stays at least 1, so
                // that 0 always means finished.
                double left = fw.dac.periods - std::floor(doneUs / fw.dac.periodUs);
                remaining = left < 1.0 ? 1u : static_cast<uint32_t>(left);
            }
        }
        return Answer(reply, Decimal(remaining));
    }
    if (c.name == "L1_SAMPLING_TRIG_VSA_GAP_TIMEOUT") {
        double seconds = 0.0;
        if (!HasValues(c, 1) || !ParseReal(c.values[0], seconds))
            return Fail(reply, kStatusMalformed, "expected seconds");
        if (seconds < 0.0 || seconds > 40.95e-6)
            return Fail(reply, kStatusOutOfRange, "gap time-out out of range");
        fw.gapTimeoutSec = seconds;
        return Answer(reply, "");
    }
    return Fail(reply, kStatusUnknownCommand, "unknown sampling command");
}

namespace {

// One row per mode command: its name, the ModeSettings member it sets and the largest value
// allowed. A new mode command of this form needs only a new row.
struct ModeField {
    const char* name;
    uint32_t ModeSettings::*field;
    uint32_t max;
};

const ModeField kModeFields[] = {
    {"L2_TX_MODE_MARKER", &ModeSettings::txMarker, 3},
    {"L2_TX_MODE_TRIGGER", &ModeSettings::txTrigger, 7},
    {"L2_TX_MODE_SYNC", &ModeSettings::txSync, 3},
    {"L2_TX_MODE_MP", &ModeSettings::txMultiPort, 1},
    {"L2_RX_MODE_SYNC", &ModeSettings::rxSync, 3},
    {"L2_RX_MODE_TRIGGER", &ModeSettings::rxTrigger, 7},
    {"L2_RX_MODE_DLY_EN", &ModeSettings::rxDelayEnable, 1},
};

// "SYS_RUN_SETUP" applies the generator side: the requested number of
// periods of the segment in VSG register 4 starts playing when the register
// selects segment mode and no sequence runs; 0 periods stop the playback.
void RunSetup(Firmware& fw) {
    uint32_t reg4 = fw.vsgRegisters[4];
    // Each setup first ends the running playback, so a setup that fails one of the checks below
    // leaves the generator's segment playback stopped.
    fw.dac.playing = false;
    // Bit 0x400 must be set and bit 0x80 clear for a segment to play. A register never written
    // reads as 0 and so starts nothing.
    if (fw.dac.periodsRequested == 0 || (reg4 & 0x400) == 0 || (reg4 & 0x80) != 0) return;
    if (!fw.IsPb() || fw.applied.vsg.waveLoaded == 0) return;
    // Bits 11 to 15 hold the segment number: 0x1C00 has bit 0x400 set and selects segment 3.
    unsigned segment = (reg4 >> 11) & 0x1F;
    if (segment >= fw.bench.segments.size()) return;
    const WaveSegment& s = fw.bench.segments[segment];
    fw.dac.playing = true;
    fw.dac.periods = fw.dac.periodsRequested;
    fw.dac.periodUs = s.airtimeUs + s.gapUs;
    fw.dac.startMs = Firmware::NowMs();
}

}  // namespace

// SYS_RUN_ARM is accepted but changes nothing; only SYS_RUN_SETUP acts on the generator. Other
// names are looked up in the mode table.
int HandleModeCommand(Firmware& fw, const Command& c, Reply& reply) {
    if (c.name == "SYS_RUN_SETUP" || c.name == "SYS_RUN_ARM") {
        if (HasArguments(c)) return Fail(reply, kStatusMalformed, "no value expected");
        if (c.name == "SYS_RUN_SETUP") RunSetup(fw);
        return Answer(reply, "");
    }
    for (const ModeField& m : kModeFields) {
        if (c.name != m.name) continue;
        uint32_t v = 0;
        if (!HasValues(c, 1) || !ParseUnsigned(c.values[0], v))
            return Fail(reply, kStatusMalformed, "expected a mode value");
        if (v > m.max) return Fail(reply, kStatusOutOfRange, "mode value out of range");
        fw.modes.*m.field = v;
        return Answer(reply, "");
    }
    return Fail(reply, kStatusUnknownCommand, "unknown mode command");
}

}  // namespace sim
