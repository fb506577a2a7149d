// Trigger level to power-detector DAC voltage, from the Z21 calibration.
#include "drivers/box/trigger_level.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "channel/CommandChannel.h"
#include "codes/ruvor_errors.h"
#include "drivers/box/z21_calibration.h"

namespace RuvOr {

namespace {

constexpr unsigned kMaxChannel = 3;
constexpr int kDefaultFreqMHz = 2400;
// Table computations never arm the detector at -5 dBm or above.
constexpr double kTableLevelCeiling = -5.0;
constexpr double kTableLevelCapped = -6.0;

// Counts clamped to the table, so that a store filled by hand cannot lead
// outside it.
int Rows(const Z21CalStore& cal) {
    return cal.calRowCount < 0 ? 0 : std::min(cal.calRowCount, kZ21MaxRowCount);
}
int Levels(const Z21CalStore& cal) {
    return cal.calLevelCount < 0 ? 0 : std::min(cal.calLevelCount, kZ21MaxLevelCount);
}
double Level(const Z21CalStore& cal, int c) {
    return cal.triggerTable[0][c];
}

int TruncToInt(double x) {
    if (!(x > static_cast<double>(INT_MIN))) return x != x ? 0 : INT_MIN;
    if (!(x < static_cast<double>(INT_MAX))) return INT_MAX;
    return static_cast<int>(x);
}

double RaiseToMin(CommandChannel& channel, double level, double triggerLevelMin, bool& raised) {
    raised = level < triggerLevelMin;
    if (!raised) return level;
    channel.LogPrint("Z21 Trigger level is too low %.2f.\n", level);
    return triggerLevelMin;
}

double CapForTable(CommandChannel& channel, double level) {
    if (level >= kTableLevelCeiling) level = kTableLevelCapped;
    channel.LogPrint("Set Tavrel trigger level to %.2f\n", level);
    return level;
}

void SendReading(CommandChannel& channel, unsigned pdId, unsigned ch, double reading) {
    const double volts = TriggerVoltsFromReading(reading);
    channel.LogPrint("PM_Value: %.2f;  PM_Voltage %.6fv\n", reading, volts);
    PdDacSendAndReadBack(channel, pdId, ch, volts);
}

// First calibration row of channel 0 for `freqMHz`; rows end early at an
// erased frequency cell.
int FindFrequencyRow(const Z21CalStore& cal, int freqMHz) {
    const int rows = Rows(cal);
    for (int r = 1; r <= rows; ++r) {
        const int f = cal.triggerTable[r][0];
        if (f == -1) break;
        if (f == freqMHz) return r;
    }
    return 0;
}

// Reading at `level` in row `r`, interpolated between the first pair of
// neighbouring levels that brackets it. Without such a pair (level outside
// the table, or a single level) the reading of the nearest level is used.
double ReadingAtLevel(CommandChannel& channel, const Z21CalStore& cal, int r, double level) {
    const int levels = Levels(cal);
    const int16_t* row = cal.triggerTable[r];
    for (int c = 1; c < levels; ++c) {
        const double li = Level(cal, c);
        const double lj = Level(cal, c + 1);
        if (li <= level && level <= lj) {
            const double vi = row[c];
            const double vj = row[c + 1];
            if (li == lj) return vi;
            return vi - (li - level) * (vi - vj) / (li - lj);
        }
    }
    int nearest = 1;
    for (int c = 2; c <= levels; ++c)
        if (std::fabs(Level(cal, c) - level) < std::fabs(Level(cal, nearest) - level)) nearest = c;
    channel.LogPrint("No Z21 cal levels around %.2f, using the reading at %d.\n", level,
                     static_cast<int>(cal.triggerTable[0][nearest]));
    return row[nearest];
}

}  // namespace

double TriggerVoltsFromReading(double reading) {
    return reading * 3.3 * 0.000244140625;
}

double TriggerVoltsNoTable(double triggerLevelDbm) {
    return 0.97 - (triggerLevelDbm + 12.0) * 0.02333333333333333;
}

void PdDacSend(CommandChannel& channel, unsigned pdId, unsigned ch, double volts) {
    channel.SendCommandFormat("PD_DAC_SET:%u:%u=%.4f", pdId, ch, volts);
}

void PdDacSendAndReadBack(CommandChannel& channel, unsigned pdId, unsigned ch, double volts) {
    PdDacSend(channel, pdId, ch, volts);
    channel.SendCommandFormat("PD_DAC_GET:%u:%u", pdId, ch);
    // The read-back is fetched but not compared: the firmware's DAC scale
    // is its own.
    channel.NextReplyField();
}

int CalFreqSnap(const Z21CalStore& cal, double freqMHz) {
    const int f = TruncToInt(freqMHz);
    const int rows = Rows(cal);
    for (int r = 1; r <= rows; ++r) {
        const int fr = cal.triggerTable[r][0];
        if (f == fr) return f;
        if (f < fr) return fr;
        if (r < rows) {
            const int next = cal.triggerTable[r + 1][0];
            if (fr < f && f < next) return (freqMHz - fr) / (next - fr) > 0.5 ? next : fr;
        }
    }
    return f;
}

int TriggerLevelNoTable(CommandChannel& channel, unsigned pdId, unsigned ch,
                        double triggerLevelDbm) {
    if (ch > kMaxChannel) return RUVOR_ERROR_INVALID_ARGUMENT;
    channel.LogPrint("Set Tavrel trigger level to %.2f\n", triggerLevelDbm);
    PdDacSend(channel, pdId, ch, TriggerVoltsNoTable(triggerLevelDbm));
    return RUVOR_SUCCESS;
}

int TriggerLevelPerChannel(CommandChannel& channel, const Z21CalStore& cal, unsigned pdId,
                           double& triggerLevelMin, unsigned ch, double freqMHz,
                           double triggerLevelDbm) {
    if (ch > kMaxChannel) return RUVOR_ERROR_INVALID_ARGUMENT;
    const int rows = Rows(cal);
    const int levels = Levels(cal);
    const int f = CalFreqSnap(cal, freqMHz);
    for (int k = 0; k < rows; ++k) {
        if (cal.calFreqs[k] == f) {
            triggerLevelMin = cal.calLowTrig[static_cast<int>(ch) * rows + k];
            break;
        }
    }
    bool raised = false;
    double level = RaiseToMin(channel, triggerLevelDbm, triggerLevelMin, raised);
    // The table holds whole dBm: round down, keeping a level already whole.
    if (!raised) level = std::trunc(level - 0.99);
    level = CapForTable(channel, level);

    double reading = 0.0;
    for (int r = 1; r <= rows && !(reading > 0.1); ++r) {
        const int16_t* row = cal.triggerTable[static_cast<int>(ch) * rows + r];
        if (row[0] != f) continue;
        for (int c = 1; c <= levels; ++c) {
            if (Level(cal, c) == level) {
                reading = row[c];
                break;
            }
        }
    }
    SendReading(channel, pdId, ch, reading);
    return RUVOR_SUCCESS;
}

int TriggerLevelApply(CommandChannel& channel, const Z21CalStore& cal, unsigned pdId,
                      double& triggerLevelMin, unsigned ch, double freqMHz,
                      double triggerLevelDbm) {
    if (ch > kMaxChannel) return RUVOR_ERROR_INVALID_ARGUMENT;
    channel.LogPrint("\nSetting Z21 to trigLevel_dBm: %f\n", triggerLevelDbm);
    if (cal.calPerChannel)
        return TriggerLevelPerChannel(channel, cal, pdId, triggerLevelMin, ch, freqMHz,
                                      triggerLevelDbm);

    const int f = freqMHz == 0.0 ? kDefaultFreqMHz : CalFreqSnap(cal, freqMHz);
    int row = FindFrequencyRow(cal, f);
    if (row == 0) {
        channel.LogPrint("Cannot Find The Calibration Frequency in Z21 Cal table: %d\n",
                         TruncToInt(freqMHz));
        channel.LogPrint("Use Only Trigger Level To Calculate.\n");
        row = 1;
    }
    bool raised = false;
    double level = RaiseToMin(channel, triggerLevelDbm, triggerLevelMin, raised);
    if (!cal.calLoaded) return TriggerLevelNoTable(channel, pdId, ch, level);

    level = CapForTable(channel, level);
    SendReading(channel, pdId, ch, ReadingAtLevel(channel, cal, row, level));
    return RUVOR_SUCCESS;
}

}  // namespace RuvOr
