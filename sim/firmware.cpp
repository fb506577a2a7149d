/*
 * Runs command texts against the simulated tester's state. Execute sends a download's data text
 * straight to its handler and any other text to the family with the matching prefix; the handlers
 * then change the registers, tables and modes held in Firmware. Register writes pass through the
 * Write functions, where a change of the run bit starts or stops a sequence. A sequence needs its
 * step table applied beforehand, since a start with an empty table just stores the register.
 */
#include "firmware.h"

#include <cstring>

#include "command_families.h"
#include "os_clock.h"
#include "rf_path.h"

namespace sim {

namespace {

struct Family {
    const char* prefix;
    FamilyHandler handler;
};

// Longest prefix wins; "L1_PD_REG_" must not fall to a shorter "L1_" entry.
const Family kFamilies[] = {
    {"L1_VSA_REG_", HandleRegisterCommand},
    {"L1_VSG_REG_", HandleRegisterCommand},
    {"L1_PD_REG_", HandleDetectorCommand},
    {"L1_SAMPLING_", HandleSamplingCommand},
    {"L2_", HandleModeCommand},
    {"SYS_RUN_", HandleModeCommand},
    {"AB_", HandleBoxCommand},
    {"DBG_AB_EPR_", HandleEepromCommand},
    {"PD_DEV_", HandleDetectorCommand},
    {"PD_DAC_", HandleDetectorCommand},
    {"MPS_DAT_", HandleDownloadCommand},
    {"PD_MP_DATA_", HandleDownloadCommand},
};

constexpr uint32_t kRunBit = 0x80;
constexpr uint32_t kDetectorRunBit = 0x80000000u;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

bool HasValues(const Command& c, size_t count) {
    return c.hasValue && c.values.size() == count;
}

bool HasArguments(const Command& c) {
    return c.hasValue || !c.address.empty();
}

// The bounds test comes first, so a missing part gives false without indexing the vector.
bool AddressNumber(const Command& c, size_t i, uint32_t& out) {
    return i < c.address.size() && ParseUnsigned(c.address[i], out);
}

// `dut` keeps a reference to the Bench passed in, so that object must outlive the Firmware. The
// two sequencers get different seeds.
Firmware::Firmware(const Bench& b)
    : bench(b),
      dut(b),
      box(b.boxErrorScale),
      eeprom(b.eeprom),
      receiver(b.seed),
      transmitter(b.seed + 1) {}

uint64_t Firmware::NowMs() {
    return OsMonotonicMs();
}

bool Firmware::HasBox() const {
    return bench.model == Model::ET || bench.model == Model::MIMO || bench.model == Model::Zelb;
}

void Firmware::Execute(const std::string& text, Reply& reply) {
    reply = Reply{};
    // The first character alone is not enough: "AB_" and "DBG_AB_EPR_" commands also begin with a
    // hex digit. The done marker tells a data text apart.
    if (!text.empty() && IsHexDigit(text[0]) && (text.find("_DL_DONE=") != std::string::npos)) {
        HandleDownloadData(*this, text, reply);
        return;
    }
    const Family* best = nullptr;
    for (const Family& f : kFamilies)
        if (text.compare(0, std::strlen(f.prefix), f.prefix) == 0 &&
            (best == nullptr || std::strlen(f.prefix) > std::strlen(best->prefix)))
            best = &f;
    if (best == nullptr) {
        Fail(reply, kStatusUnknownCommand, "unknown command");
        return;
    }
    best->handler(*this, ParseCommand(text), reply);
}

// Not a plain query: when the DAC's playing time is over, it clears dac.playing. 1000 periods of
// 500 us end 500 ms after the start.
bool Firmware::GeneratorBusy() {
    uint64_t now = NowMs();
    if (receiver.Busy(now)) return true;
    if (dac.playing) {
        if (bench.faults.sequenceNeverFinishes) return true;
        double endMs = static_cast<double>(dac.startMs) + dac.periods * dac.periodUs / 1000.0;
        if (static_cast<double>(now) < endMs) return true;
        dac.playing = false;
    }
    return false;
}

// The plan is made once, from the state at the start. A single step that does not trigger marks
// the whole sequence as stalling, as does the injected fault.
void Firmware::StartSequence(Sequencer::Kind kind) {
    std::vector<PlannedStep> plan =
        kind == Sequencer::Kind::Receive ? ReceivePlan(*this) : TransmitPlan(*this);
    bool stalls = bench.faults.sequenceNeverFinishes;
    for (const PlannedStep& s : plan) stalls = stalls || !s.triggers;
    Sequencer& sequencer = kind == Sequencer::Kind::Receive ? receiver : transmitter;
    sequencer.Start(kind, std::move(plan), NowMs(), stalls);
}

void Firmware::StopSequence(Sequencer& sequencer) {
    if (sequencer.playing()) sequencer.Stop(NowMs());
}

// PB: bit 7 of register 4 runs the analyser's (transmit) sequence.
void Firmware::WriteVsaRegister(uint32_t reg, uint32_t value) {
    uint32_t old = vsaRegisters[reg];
    vsaRegisters[reg] = value;
    if (!IsPb() || reg != 4) return;
    bool was = (old & kRunBit) != 0, now = (value & kRunBit) != 0;
    if (!was && now && !downloads.pbTransmit.empty()) StartSequence(Sequencer::Kind::Transmit);
    if (was && !now) StopSequence(transmitter);
}

// PB: bit 7 of register 4 runs the generator's (receive) sequence, which
// needs the sequence mode bit 10.
void Firmware::WriteVsgRegister(uint32_t reg, uint32_t value) {
    uint32_t old = vsgRegisters[reg];
    vsgRegisters[reg] = value;
    if (!IsPb() || reg != 4) return;
    bool was = (old & kRunBit) != 0, now = (value & kRunBit) != 0;
    // Bit 10 counts at the moment bit 7 rises: 0x480 starts the sequence, but 0x80 followed by
    // 0x480 does not, because bit 7 was already set. It has to be cleared first.
    if (!was && now && (value & 0x400) != 0 && !downloads.pbReceive.empty())
        StartSequence(Sequencer::Kind::Receive);
    if (was && !now) StopSequence(receiver);
}

// ET and MIMO: bit 31 of detector register 0 runs the sequence; the
// generator's multi-port mode says it is a receive sequence.
void Firmware::WriteDetectorRegister(uint32_t reg, uint32_t value) {
    uint32_t old = detectorRegisters[reg];
    detectorRegisters[reg] = value;
    if (reg != 0) return;
    bool was = (old & kDetectorRunBit) != 0, now = (value & kDetectorRunBit) != 0;
    if (!was && now && !downloads.z21.empty())
        StartSequence(modes.txMultiPort == 1 ? Sequencer::Kind::Receive
                                             : Sequencer::Kind::Transmit);
    // Stops both, since the mode may have changed after the start; StopSequence passes over the
    // one that is not playing.
    if (was && !now) {
        StopSequence(receiver);
        StopSequence(transmitter);
    }
}

}  // namespace sim
