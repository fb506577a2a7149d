// The Z21 box's EEPROM: version word, calibration date and the power-detector
// calibration table, generated from a detector model so that the readings are
// those the simulated detector would really give.
#pragma once

#include <cstdint>
#include <vector>

#include "bench.h"

namespace sim {

class DetectorModel {
public:
    // Frequencies (MHz) and trigger levels (dBm) the calibration covers.
    static const std::vector<int>& CalibrationFrequencies();
    static const std::vector<int>& CalibrationLevels();
    // 12-bit detector reading of channel `ch` for a burst at `levelDbm`. The
    // reading falls as the level rises; below the detector's floor it stays
    // near the floor reading.
    static int Reading(unsigned ch, int freqMHz, double levelDbm);
    // Lowest level the detector of `ch` responds to at `freqMHz`.
    static double FloorDbm(unsigned ch, int freqMHz);
};

class Eeprom {
public:
    static constexpr uint32_t kSize = 0x20000;
    static constexpr uint32_t kVersionAddress = 0x78;
    static constexpr uint32_t kDateAddress = 0x80;
    static constexpr uint32_t kTableV1Address = 0x13000;
    static constexpr uint32_t kTableV2Address = 0x16000;

    explicit Eeprom(EepromContent content);
    // Bytes from `address` on; beyond the end the memory reads as erased.
    std::vector<uint8_t> Read(uint32_t address, uint32_t count) const;

private:
    void WriteWord(uint32_t address, int16_t value);
    void WriteTable(uint32_t address);
    std::vector<uint8_t> bytes_;
};

}  // namespace sim
