/*
 * Models the power detector's readings and builds the EEPROM bytes that hold its calibration.
 * Eeprom fills its memory when constructed, according to the chosen content, and callers then read
 * byte ranges. The table comes from DetectorModel::Reading, so a change to that curve changes the
 * stored calibration as well.
 */
#include "eeprom_image.h"

#include <cmath>

namespace sim {

namespace {
constexpr int kChannelReadingOffset[4] = {0, 6, -5, 3};
constexpr double kChannelFloorDbm[4] = {-40.0, -39.0, -41.0, -40.0};
constexpr int8_t kCalibrationDate[5] = {26, 3, 14, 10, 30};  // year-2000, month, day, hour, minute
}  // namespace

const std::vector<int>& DetectorModel::CalibrationFrequencies() {
    static const std::vector<int> f = {2400, 2440, 2480, 5180, 5500, 5825};
    return f;
}

const std::vector<int>& DetectorModel::CalibrationLevels() {
    static const std::vector<int> levels = [] {
        std::vector<int> l;
        for (int dbm = -50; dbm <= -5; ++dbm) l.push_back(dbm);
        return l;
    }();
    return levels;
}

double DetectorModel::FloorDbm(unsigned ch, int freqMHz) {
    return kChannelFloorDbm[ch & 3] + (freqMHz > 3000 ? 2.0 : 0.0);
}

// Above the floor the reading follows a straight line; below it, it drops by 2 counts per dB from
// the floor value. Channel 0 at 2440 MHz gives 1204 at -12 dBm, about 2015 at its -40 dBm floor
// and 1995 at -50 dBm, so readings near the floor do not identify a unique level.
int DetectorModel::Reading(unsigned ch, int freqMHz, double levelDbm) {
    // About 29 counts per dB, 1204 counts at -12 dBm.
    auto slope = [&](double dbm) {
        return 1204.0 - 28.96 * (dbm + 12.0) + kChannelReadingOffset[ch & 3] +
               (freqMHz > 3000 ? 15.0 : 0.0);
    };
    double floor = FloorDbm(ch, freqMHz);
    double r = levelDbm > floor ? slope(levelDbm) : slope(floor) - 2.0 * (floor - levelDbm);
    long v = std::lround(r);
    // Keeps the result within the 12-bit range.
    return static_cast<int>(v < 0 ? 0 : (v > 4095 ? 4095 : v));
}

// Starts from erased memory (0xFF), so whatever a version does not write reads as erased: version
// 1 has no date, the unknown version no table. Version 2 stores the same table at both addresses.
Eeprom::Eeprom(EepromContent content) : bytes_(kSize, 0xFF) {
    switch (content) {
        case EepromContent::Version2:
            WriteWord(kVersionAddress, 2);
            for (int i = 0; i < 5; ++i)
                bytes_[kDateAddress + i] = static_cast<uint8_t>(kCalibrationDate[i]);
            WriteTable(kTableV1Address);
            WriteTable(kTableV2Address);
            break;
        case EepromContent::Version1:
            WriteWord(kVersionAddress, 1);
            WriteTable(kTableV1Address);
            break;
        case EepromContent::UnknownVersion:
            WriteWord(kVersionAddress, 3);
            break;
        case EepromContent::Erased:
            break;
    }
}

// Low byte first, negatives in two's complement: 2400 (0x0960) is stored as 60 09, -50 as CE FF.
// The address is not checked, so both bytes must lie inside the memory.
void Eeprom::WriteWord(uint32_t address, int16_t value) {
    uint16_t v = static_cast<uint16_t>(value);
    bytes_[address] = static_cast<uint8_t>(v & 0xFF);
    bytes_[address + 1] = static_cast<uint8_t>(v >> 8);
}

// Image: row count, the frequencies, level count, the levels, then the
// readings channel by channel, level by level, frequency by frequency.
void Eeprom::WriteTable(uint32_t address) {
    const std::vector<int>& freqs = DetectorModel::CalibrationFrequencies();
    const std::vector<int>& levels = DetectorModel::CalibrationLevels();
    uint32_t a = address;
    auto put = [&](int value) {
        WriteWord(a, static_cast<int16_t>(value));
        a += 2;
    };
    put(static_cast<int>(freqs.size()));
    for (int f : freqs) put(f);
    put(static_cast<int>(levels.size()));
    for (int l : levels) put(l);
    for (unsigned ch = 0; ch < 4; ++ch)
        for (int l : levels)
            for (int f : freqs) put(DetectorModel::Reading(ch, f, l));
}

std::vector<uint8_t> Eeprom::Read(uint32_t address, uint32_t count) const {
    std::vector<uint8_t> out(count, 0xFF);
    for (uint32_t i = 0; i < count; ++i) {
        // The sum is formed in 64 bits so that an address near the top of the 32-bit range cannot
        // wrap round to the start of the memory.
        uint64_t at = static_cast<uint64_t>(address) + i;
        if (at < bytes_.size()) out[i] = bytes_[at];
    }
    return out;
}

}  // namespace sim
