// Parsing of the Z21 calibration table image and the lowest usable trigger
// level derived from it.
#include "drivers/box/z21_calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "locale_free_format.h"

namespace RuvOr {

namespace {

// Word i of the image, little-endian and signed; past the image the EEPROM
// reads as erased.
int16_t ImageWord(const uint8_t* image, size_t size, size_t i) {
    const size_t lo = 2 * i;
    const unsigned b0 = lo < size ? image[lo] : 0xFFu;
    const unsigned b1 = lo + 1 < size ? image[lo + 1] : 0xFFu;
    return static_cast<int16_t>(static_cast<uint16_t>(b0 | (b1 << 8)));
}

// Row `row`, columns 0 to N; a row or column outside the store is never read.
void LogTableRow(const Z21CalStore& cal, int row, CalLogSink& log) {
    if (row < 0 || row >= kZ21TableRows) return;
    char line[kZ21TableCols * 8 + 2];
    size_t used = 0;
    for (int c = 0; c <= cal.calLevelCount && c < kZ21TableCols; ++c) {
        const int n = locale_free::Snprintf(line + used, sizeof line - used, "%4.f ",
                                            static_cast<double>(cal.triggerTable[row][c]));
        if (n > 0) used = std::min(sizeof line - 1, used + static_cast<size_t>(n));
    }
    std::snprintf(line + used, sizeof line - used, "\n");
    log.Write(line);
}

void LogTable(const Z21CalStore& cal, CalLogSink& log) {
    if (!log.Wanted()) return;
    const int rows = cal.calRowCount;
    log.Write("Z21 Trigger Table: \n");
    for (int r = 0; r <= rows; ++r) LogTableRow(cal, r, log);
    for (int ch = 1; ch < kZ21Channels; ++ch) {
        log.Write("\n");
        for (int r = ch * rows + 1; r <= (ch + 1) * rows; ++r) LogTableRow(cal, r, log);
    }
}

bool RefuseTable(Z21CalStore& cal) {
    cal.calLoaded = false;
    cal.calRowCount = 0;
    cal.calLevelCount = 0;
    return false;
}

void LowestTriggerPerChannel(Z21CalStore& cal, double& triggerLevelMin, CalLogSink& log) {
    const int rows = cal.calRowCount;
    const int levels = cal.calLevelCount;
    log.Write("Lowest Trigger levels for Z21:\n");
    cal.calLowTrig[0] = cal.triggerTable[1][1];
    for (int ch = 0; ch < kZ21Channels; ++ch) {
        log.Write("\n");
        for (int k = 0; k < rows; ++k) {
            const int i = ch * rows + k;
            const int16_t* row = cal.triggerTable[i + 1];
            cal.calFreqs[i] = row[0];
            CalLogf(log, "%6d ", static_cast<int>(cal.calFreqs[i]));
            bool dropFound = false;
            for (int c = 1; c <= levels && !dropFound; ++c) {
                if (row[c] > row[c + 1]) {
                    cal.calLowTrig[i] = cal.triggerTable[0][c];
                    CalLogf(log, "%6d \n", static_cast<int>(cal.calLowTrig[i]));
                    dropFound = true;
                }
            }
            if (!dropFound) log.Write("\n");
        }
    }
    triggerLevelMin = cal.calLowTrig[0];
}

// Extrapolates the 2.4 GHz average readings of channel 0 from the first
// level at or above -20 dBm down to the reading of the lowest level. False
// when the table gives no such bracket or the line through it is flat.
bool LowestTriggerFromAverages(const Z21CalStore& cal, double triggerCalFactor, double& out,
                               CalLogSink& log) {
    const int rows = cal.calRowCount;
    const int levels = cal.calLevelCount;
    double avg[kZ21TableCols] = {};
    double lvl[kZ21TableCols] = {};
    int rowsTaken = 0;
    log.Write("Average PM value for 2.4G:\n");
    for (int c = 1; c <= levels; ++c) {
        double sum = 0.0;
        int n = 0;
        for (int r = 1; r <= rows && cal.triggerTable[r][0] <= 2500; ++r, ++n)
            sum += cal.triggerTable[r][c];
        rowsTaken = n;
        avg[c] = n > 0 ? sum / n : 0.0;
        lvl[c] = cal.triggerTable[0][c];
        CalLogf(log, "%.0f ", avg[c]);
    }
    log.Write("\n");
    if (rowsTaken == 0) return false;

    int i = 1;
    while (i <= levels && lvl[i] < -20.0) ++i;
    if (i > levels || i == 1 || lvl[i] == lvl[i - 1]) return false;
    const double f = triggerCalFactor;
    const double slope = (avg[i - 1] - avg[i]) * f / (lvl[i] - lvl[i - 1]);
    if (slope == 0.0) return false;
    out = (avg[i] - avg[1] + slope) / (slope / f) + lvl[i];
    return std::isfinite(out);
}

}  // namespace

void CalLogf(CalLogSink& sink, const char* format, ...) {
    if (!sink.Wanted()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    locale_free::Vsnprintf(text, sizeof text, format, args);
    va_end(args);
    sink.Write(text);
}

bool CalTableParse(const uint8_t* image, size_t size, Z21CalStore& cal, CalLogSink& log) {
    cal.calRowCount = 0;
    cal.calLevelCount = 0;
    if (image == nullptr) size = 0;
    const auto W = [image, size](int i) { return ImageWord(image, size, static_cast<size_t>(i)); };

    const int8_t rowCountLow = static_cast<int8_t>(4 < size ? image[4] : 0xFFu);
    if (rowCountLow <= 0) {
        log.Write("Missing Z21 cal table.  The Z21 needs to be updated!!!\n");
        cal.calLoaded = false;
        return false;
    }
    // Counts beyond the store's capacity mean a corrupt image: refuse it
    // whole rather than load a cut table.
    const int R = W(2);
    if (R < 1 || R > kZ21MaxRowCount) {
        CalLogf(log, "Z21 cal table has %d frequency rows; 1 to %d are supported.\n", R,
                kZ21MaxRowCount);
        return RefuseTable(cal);
    }
    const int N = W(R + 3);
    if (N < 1 || N > kZ21MaxLevelCount) {
        CalLogf(log, "Z21 cal table has %d trigger levels; 1 to %d are supported.\n", N,
                kZ21MaxLevelCount);
        return RefuseTable(cal);
    }

    cal.calRowCount = R;
    cal.calLevelCount = N;
    auto& t = cal.triggerTable;
    t[0][0] = 0;
    for (int c = 1; c <= N; ++c) t[0][c] = W(R + 3 + c);
    for (int r = 1; r <= R; ++r) t[r][0] = W(r + 2);
    int next = R + N + 4;
    for (int c = 1; c <= N; ++c)
        for (int r = 1; r <= R; ++r) t[r][c] = W(next++);
    for (int r = R + 1; r <= 4 * R; ++r) t[r][0] = W(((r - 1) % R) + 3);
    for (int ch = 1; ch < kZ21Channels; ++ch)
        for (int c = 1; c <= N; ++c)
            for (int r = ch * R + 1; r <= (ch + 1) * R; ++r) t[r][c] = W(next++);
    // The drop search reads one column past the last level; clear it so an
    // earlier, wider table cannot decide this one's lowest levels.
    for (int r = 0; r <= 4 * R; ++r) t[r][N + 1] = 0;

    LogTable(cal, log);
    return true;
}

void LowestTriggerFind(Z21CalStore& cal, double& triggerLevelMin, double triggerCalFactor,
                       CalLogSink& log) {
    if (cal.calRowCount < 1 || cal.calRowCount > kZ21MaxRowCount || cal.calLevelCount < 1 ||
        cal.calLevelCount > kZ21MaxLevelCount)
        return;
    if (cal.calPerChannel) {
        LowestTriggerPerChannel(cal, triggerLevelMin, log);
    } else {
        double lowest = 0.0;
        if (LowestTriggerFromAverages(cal, triggerCalFactor, lowest, log)) {
            triggerLevelMin = lowest;
        } else {
            int16_t lowestLevel = cal.triggerTable[0][1];
            for (int c = 2; c <= cal.calLevelCount; ++c)
                lowestLevel = std::min(lowestLevel, cal.triggerTable[0][c]);
            triggerLevelMin = lowestLevel;
            CalLogf(log, "No usable 2.4G bracket in Z21 cal table, using its lowest level %d.\n",
                    static_cast<int>(lowestLevel));
        }
    }
    CalLogf(log, "Found lowest Z21 Trigger for 2.4G: %.2f\n", triggerLevelMin);
}

}  // namespace RuvOr
