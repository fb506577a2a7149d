// The Z21 calibration store: the power-detector calibration that the Z21
// attenuator box carries in its EEPROM, loaded when the driver finds the box,
// printed to the command log, and the lowest usable trigger level derived
// from it. The trigger-level computation (trigger_level.h) works from it.
//
// How the ET (and MIMO) driver uses it; `hw` is its ET_HwControl, which
// embeds the store as `z21Cal`:
//   - DeviceFind, once box and detector are found:
//       Z21CalLoad(hw.channel, hw.z21Cal, hw.triggerLevelMin, hw.triggerCalFactor);
//     (result not examined; the store keeps what an earlier load left when
//     this one fails).
//   - TriggerLevelMinGet reads hw.triggerLevelMin; TriggerCalFactorSet/Get
//     read and write hw.triggerCalFactor. Nothing else of the driver touches
//     the store directly.
//
// CalTableParse and LowestTriggerFind are pure: they take the table image and
// write their log text into a CalLogSink, so they are usable without a
// tester. Z21CalLoad binds the sink to the command channel's LogPrint.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RuvOr {

class CommandChannel;

constexpr int kZ21TableRows = 150;     // row 0 (levels) + 4 channels x at most 37 rows
constexpr int kZ21TableCols = 60;      // column 0 (frequency) + at most 58 levels + 1 spare
constexpr int kZ21MaxRowCount = 37;    // frequency rows per channel
constexpr int kZ21MaxLevelCount = 58;  // trigger-level columns
constexpr int kZ21CalEntries = 300;    // calFreqs / calLowTrig capacity
constexpr int kZ21Channels = 4;
constexpr size_t kZ21EepromBufferSize = 18000;  // one EEPROM reply, 9000 16-bit words

// All zero when constructed.
struct Z21CalStore {
    int32_t calFreqs[kZ21CalEntries] = {};    // version 2: MHz, index ch*calRowCount + k
    int32_t calLowTrig[kZ21CalEntries] = {};  // version 2: lowest trigger dBm, same index
    int16_t calDate[5] = {};                  // EEPROM date bytes (logged only)
    int16_t calVersion = 0;
    bool calLoaded = false;      // a table of either version is loaded
    bool calPerChannel = false;  // a version-2 table is loaded: calFreqs/calLowTrig valid
    int32_t calRowCount = 0;     // R, 0..kZ21MaxRowCount once parsed
    int32_t calLevelCount = 0;   // N, 0..kZ21MaxLevelCount once parsed
    // Row 0: column c = trigger level in dBm of column c (1..N). Channel ch
    // owns rows ch*R+1 .. (ch+1)*R: column 0 = MHz, columns 1..N = readings.
    int16_t triggerTable[kZ21TableRows][kZ21TableCols] = {};
};

// Receives the log text of the calibration routines, one formatted piece at
// a time (the driver forwards it to its command channel's LogPrint).
class CalLogSink {
public:
    virtual void Write(const char* text) = 0;
    // False when the text would be dropped: nothing is formatted for it.
    virtual bool Wanted() const { return true; }

protected:
    ~CalLogSink() = default;
};

// Formats with a bounded snprintf and hands the text to `sink`.
void CalLogf(CalLogSink& sink, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Reads the table image (an EEPROM reply; bytes past `size` count as erased,
// 0xFF) into cal.triggerTable and the counts, and logs the table. False when
// the image holds no usable table: row count absent or not positive, or the
// counts outside 1..kZ21MaxRowCount / 1..kZ21MaxLevelCount; then calLoaded
// and both counts are cleared and nothing else is written.
bool CalTableParse(const uint8_t* image, size_t size, Z21CalStore& cal, CalLogSink& log);

// Derives the lowest usable trigger level from the parsed table into
// `triggerLevelMin` (and, for a version-2 table, cal.calFreqs/calLowTrig).
// A version-1 table without a usable 2.4 GHz bracket gives the lowest level
// of the table (logged).
void LowestTriggerFind(Z21CalStore& cal, double& triggerLevelMin, double triggerCalFactor,
                       CalLogSink& log);

// Reads version, date and table from the box EEPROM through `channel` and
// loads the store. 0 loaded, -1 not loaded (erased, unknown version, missing
// table). Never touches the driver's error state.
int Z21CalLoad(CommandChannel& channel, Z21CalStore& cal, double& triggerLevelMin,
               double triggerCalFactor);

}  // namespace RuvOr
