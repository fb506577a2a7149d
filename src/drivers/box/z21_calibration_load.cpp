// Reading of the Z21 calibration from the box EEPROM into the store.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "channel/CommandChannel.h"
#include "drivers/box/z21_calibration.h"

namespace RuvOr {

namespace {

constexpr unsigned kVersionAddress = 0x78;
constexpr unsigned kDateAddress = 0x80;
constexpr unsigned kTableV1Address = 0x13000;
constexpr unsigned kTableV2Address = 0x16000;
constexpr int kHeaderBlockBytes = 1024;
constexpr size_t kDataOffset = 4;  // block data start at this reply byte

class ChannelLog : public CalLogSink {
public:
    explicit ChannelLog(CommandChannel& channel) : channel_(channel) {}
    void Write(const char* text) override { channel_.LogPrint("%s", text); }
    bool Wanted() const override { return channel_.LogOn(); }

private:
    CommandChannel& channel_;
};

// One EEPROM block into `buffer`, which is pre-filled with 0xFF. A read the
// firmware refuses leaves the buffer erased whatever the tester wrote.
void EepromRead(CommandChannel& channel, std::vector<uint8_t>& buffer, unsigned address,
                int count) {
    std::fill(buffer.begin(), buffer.end(), 0xFF);
    char text[100];
    std::snprintf(text, sizeof text, "DBG_AB_EPR_EXT_GET:%d=0x%X,%d", 0, address, count);
    char* reply = reinterpret_cast<char*>(buffer.data());
    const int status = channel.SendCommandReply(text, reply, static_cast<unsigned>(buffer.size()));
    if (status != 0) std::fill(buffer.begin(), buffer.end(), 0xFF);
}

int16_t DataWord(const std::vector<uint8_t>& buffer) {
    return static_cast<int16_t>(
        static_cast<uint16_t>(buffer[kDataOffset] | (buffer[kDataOffset + 1] << 8)));
}

}  // namespace

int Z21CalLoad(CommandChannel& channel, Z21CalStore& cal, double& triggerLevelMin,
               double triggerCalFactor) {
    ChannelLog log(channel);
    std::vector<uint8_t> buffer(kZ21EepromBufferSize, 0xFF);

    EepromRead(channel, buffer, kVersionAddress, kHeaderBlockBytes);
    cal.calVersion = DataWord(buffer);
    CalLogf(log, "Tavrel Calibration Version: %d\n", static_cast<int>(cal.calVersion));

    if (cal.calVersion < 2) {
        EepromRead(channel, buffer, kTableV1Address, static_cast<int>(kZ21EepromBufferSize));
        if (!CalTableParse(buffer.data(), buffer.size(), cal, log)) {
            cal.calLoaded = false;
            log.Write("Missing Z21 cal table...\n");
            return -1;
        }
        log.Write("Missing Z21 cal table v2.\n");
        log.Write("Using Z21 cal table v1.\n");
    } else if (cal.calVersion == 2) {
        EepromRead(channel, buffer, kDateAddress, kHeaderBlockBytes);
        const int8_t* date = reinterpret_cast<const int8_t*>(buffer.data() + kDataOffset);
        for (int i = 0; i < 5; ++i) cal.calDate[i] = date[i];
        CalLogf(log, "Tavrel Calibration Date: %02d/%02d/%d %d:%d\n", date[1], date[2],
                2000 + date[0], date[3], date[4]);
        EepromRead(channel, buffer, kTableV2Address, static_cast<int>(kZ21EepromBufferSize));
        if (!CalTableParse(buffer.data(), buffer.size(), cal, log)) {
            log.Write("Found Z21 Cal Table v2, but missing Z21 cal table contents...\n");
            return -1;
        }
        cal.calPerChannel = true;
    } else {
        cal.calLoaded = false;
        log.Write("The Z21 is not being calibrated!!!\n");
        return -1;
    }

    cal.calLoaded = true;
    LowestTriggerFind(cal, triggerLevelMin, triggerCalFactor, log);
    return 0;
}

}  // namespace RuvOr
