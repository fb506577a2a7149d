// Builders for Z21 calibration table images and a log sink that keeps the
// text, shared by the calibration and trigger-level tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/box/z21_calibration.h"

namespace etcal_test {

struct StringLog : RuvOr::CalLogSink {
    std::string text;
    void Write(const char* t) override { text += t; }
};

// A table image as the EEPROM holds it: words 0 and 1 unused, then R, the R
// frequencies, N, the N levels and readings[ch][c][r] (channel, level
// column, frequency row; all 0-based here). Bytes after the data are 0xFF.
struct CalTable {
    std::vector<int> freqs;
    std::vector<int> levels;
    std::vector<std::vector<std::vector<int>>> readings;  // [4][N][R]

    // Readings of channel `ch`: reading(ch, c, r) for level column c, row r.
    template <class F>
    static CalTable Make(std::vector<int> freqs, std::vector<int> levels, F reading) {
        CalTable t{freqs, levels, {}};
        t.readings.assign(
            4, std::vector<std::vector<int>>(levels.size(), std::vector<int>(freqs.size())));
        for (size_t ch = 0; ch < 4; ++ch)
            for (size_t c = 0; c < levels.size(); ++c)
                for (size_t r = 0; r < freqs.size(); ++r)
                    t.readings[ch][c][r] =
                        reading(static_cast<int>(ch), static_cast<int>(c), static_cast<int>(r));
        return t;
    }

    std::vector<uint8_t> Image(size_t size = RuvOr::kZ21EepromBufferSize) const {
        std::vector<int> w = {0, 0, static_cast<int>(freqs.size())};
        w.insert(w.end(), freqs.begin(), freqs.end());
        w.push_back(static_cast<int>(levels.size()));
        w.insert(w.end(), levels.begin(), levels.end());
        for (const auto& ch : readings)
            for (const auto& col : ch) w.insert(w.end(), col.begin(), col.end());
        return Words(w, size);
    }

    static std::vector<uint8_t> Words(const std::vector<int>& w,
                                      size_t size = RuvOr::kZ21EepromBufferSize) {
        std::vector<uint8_t> image(size, 0xFF);
        for (size_t i = 0; i < w.size() && 2 * i + 1 < size; ++i) {
            image[2 * i] = static_cast<uint8_t>(w[i] & 0xFF);
            image[2 * i + 1] = static_cast<uint8_t>((w[i] >> 8) & 0xFF);
        }
        return image;
    }
};

}  // namespace etcal_test
