// The attenuator box ("AB_*") and its EEPROM ("DBG_AB_EPR_*").
#include <cstdio>

#include "command_families.h"
#include "firmware.h"
#include "locale_free_format.h"

namespace sim {

namespace {

std::string Format(const char* format, double v) {
    char text[64];
    locale_free::Snprintf(text, sizeof text, format, v);
    return text;
}

// Device list: count, fields per entry, then id, serial, model number,
// revision, type, description, channels, firmware, status.
int DeviceList(Firmware& fw, const Command& c, Reply& reply) {
    if (HasArguments(c)) return Fail(reply, kStatusMalformed, "no value expected");
    // A missing box is an answer here, not a failure: the list command replies "-1", where the
    // other box commands fail with kStatusNoDevice.
    if (!fw.HasBox()) return Answer(reply, "-1");
    char text[256];
    std::snprintf(text, sizeof text, "1,9,%u,%s,21,2,Z21,Attenuator_box_4ch,4,FW_2.3,0",
                  fw.bench.boxId, fw.bench.boxSerial.c_str());
    return Answer(reply, text);
}

// ":box:channel" addressing of the single-channel commands.
int Channel(Firmware& fw, const Command& c, Reply& reply, unsigned& ch) {
    // Checks the form of the address first, then the box id, then the channel range. ch is written
    // only when all three pass, and on failure the reply already holds the error, so callers just
    // return the status.
    uint32_t id = 0, channel = 0;
    if (c.address.size() != 2 || !AddressNumber(c, 0, id) || !AddressNumber(c, 1, channel))
        return Fail(reply, kStatusMalformed, "expected :box:channel");
    if (id != fw.bench.boxId) return Fail(reply, kStatusNoDevice, "no such box");
    if (channel > 3) return Fail(reply, kStatusOutOfRange, "no such channel");
    ch = channel;
    return kStatusOk;
}

// Serves two setters and three getters, told apart by name. The getters accept no value, and the
// name left over after the frequency and gain queries is AB_GAIN_ERR_GET.
int SingleChannel(Firmware& fw, const Command& c, Reply& reply) {
    unsigned ch = 0;
    if (int rc = Channel(fw, c, reply, ch)) return rc;
    const bool set = c.name == "AB_FREQ_SET" || c.name == "AB_GAIN_SET";
    if (!set) {
        if (c.hasValue) return Fail(reply, kStatusMalformed, "no value expected");
        // Getters read the active settings, not the staged ones: after AB_GAIN_SET, AB_GAIN_GET
        // still returns the old gain until AB_RUN_SETUP.
        const AttenuatorBox::Channel& state = fw.box.channel(ch);
        if (c.name == "AB_FREQ_GET") return Answer(reply, Format("%.2f", state.freqMHz));
        // This is the gain as requested, not rounded to a step, so a channel that is off reads
        // -999.00.
        if (c.name == "AB_GAIN_GET") return Answer(reply, Format("%.2f", state.requestedGainDb));
        return Answer(reply, Format("%.2f", fw.box.GainErrorDb(ch)));
    }
    double v = 0.0;
    if (!HasValues(c, 1) || !ParseReal(c.values[0], v))
        return Fail(reply, kStatusMalformed, "expected a number");
    if (c.name == "AB_FREQ_SET") {
        if (!AttenuatorBox::FreqInRange(v))
            return Fail(reply, kStatusOutOfRange, "frequency out of range");
        // Staging changes only the frequency and keeps a gain staged earlier for this channel, so
        // both can be set in either order before AB_RUN_SETUP.
        fw.box.StageFrequency(ch, v);
    } else {
        if (!AttenuatorBox::GainInRange(v))
            return Fail(reply, kStatusOutOfRange, "gain out of range");
        fw.box.StageGain(ch, v);
    }
    return Answer(reply, "");
}

int RunSetup(Firmware& fw, const Command& c, Reply& reply) {
    uint32_t id = 0;
    if (c.hasValue || c.address.size() != 1 || !AddressNumber(c, 0, id))
        return Fail(reply, kStatusMalformed, "expected :box");
    if (id != fw.bench.boxId) return Fail(reply, kStatusNoDevice, "no such box");
    // Takes over all four channels together; those with nothing newly staged keep their settings,
    // since pending_ still holds them.
    fw.box.RunSetup();
    return Answer(reply, "");
}

// "AB_MLT_SETUP:box=gain,MHz x4": sets all four channels at once and answers
// the four attenuator indices, then the four gain errors.
int MultiSetup(Firmware& fw, const Command& c, Reply& reply) {
    uint32_t id = 0;
    if (c.address.size() != 1 || !AddressNumber(c, 0, id) || !HasValues(c, 8))
        return Fail(reply, kStatusMalformed, "expected :box=gain,MHz x4");
    if (id != fw.bench.boxId) return Fail(reply, kStatusNoDevice, "no such box");
    double gain[4], freq[4];
    for (size_t ch = 0; ch < 4; ++ch) {
        int32_t mhz = 0;
        if (!ParseReal(c.values[2 * ch], gain[ch]) || !ParseSigned(c.values[2 * ch + 1], mhz))
            return Fail(reply, kStatusMalformed, "malformed gain or frequency");
        freq[ch] = mhz;
        if (!AttenuatorBox::GainInRange(gain[ch]))
            return Fail(reply, kStatusOutOfRange, "gain out of range");
        if (!AttenuatorBox::FreqInRange(freq[ch]))
            return Fail(reply, kStatusOutOfRange, "frequency out of range");
    }
    for (unsigned ch = 0; ch < 4; ++ch) fw.box.Apply(ch, freq[ch], gain[ch]);
    char text[160];
    locale_free::Snprintf(text, sizeof text, "%u,%u,%u,%u,%.2f,%.2f,%.2f,%.2f",
                          fw.box.channel(0).index, fw.box.channel(1).index, fw.box.channel(2).index,
                          fw.box.channel(3).index, fw.box.GainErrorDb(0), fw.box.GainErrorDb(1),
                          fw.box.GainErrorDb(2), fw.box.GainErrorDb(3));
    return Answer(reply, text);
}

struct BoxCommand {
    const char* name;
    int (*handler)(Firmware&, const Command&, Reply&);
};

// A new box command needs an entry here. Handlers shared by several names tell them apart through
// c.name.
const BoxCommand kBoxCommands[] = {
    {"AB_DEV_SHOW_ALL", DeviceList}, {"AB_FREQ_SET", SingleChannel},
    {"AB_FREQ_GET", SingleChannel},  {"AB_GAIN_SET", SingleChannel},
    {"AB_GAIN_GET", SingleChannel},  {"AB_GAIN_ERR_GET", SingleChannel},
    {"AB_RUN_SETUP", RunSetup},      {"AB_MLT_SETUP", MultiSetup},
};

}  // namespace

int HandleBoxCommand(Firmware& fw, const Command& c, Reply& reply) {
    for (const BoxCommand& b : kBoxCommands) {
        if (c.name != b.name) continue;
        // Handlers other than DeviceList rely on this check and do not test for the box
        // themselves; DeviceList is let through because it has its own reply for that case.
        if (!fw.HasBox() && c.name != "AB_DEV_SHOW_ALL")
            return Fail(reply, kStatusNoDevice, "no attenuator box");
        return b.handler(fw, c, reply);
    }
    return Fail(reply, kStatusUnknownCommand, "unknown box command");
}

// "DBG_AB_EPR_EXT_GET:0=address,count": four header bytes, then the bytes.
int HandleEepromCommand(Firmware& fw, const Command& c, Reply& reply) {
    if (c.name != "DBG_AB_EPR_EXT_GET")
        return Fail(reply, kStatusUnknownCommand, "unknown EEPROM command");
    if (!fw.HasBox()) return Fail(reply, kStatusNoDevice, "no attenuator box");
    uint32_t device = 0, address = 0, count = 0;
    if (c.address.size() != 1 || !AddressNumber(c, 0, device) || !HasValues(c, 2) ||
        !ParseUnsigned(c.values[0], address) || !ParseUnsigned(c.values[1], count))
        return Fail(reply, kStatusMalformed, "expected :0=address,count");
    // The device number is compared with 0, not with boxId as in the AB_* commands.
    if (device != 0) return Fail(reply, kStatusNoDevice, "no such EEPROM");
    // Only the start address is compared with Eeprom::kSize; the count has its own limit of 1 to
    // 18000.
    if (count == 0 || count > 18000 || address >= Eeprom::kSize)
        return Fail(reply, kStatusOutOfRange, "address or count out of range");
    std::vector<uint8_t> data = fw.eeprom.Read(address, count);
    // The four characters "EPR=" are the header. The data is appended by iterator range, so zero
    // bytes are kept and the text must be handled by its length, not as a C string.
    reply.text.assign("EPR=");
    reply.text.append(data.begin(), data.end());
    reply.binary = true;
    return kStatusOk;
}

}  // namespace sim
