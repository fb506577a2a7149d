// Trigger levels of ET and MIMO sequences: a requested level in dBm becomes
// a threshold voltage on the power detector's DAC of one Z21 channel, from
// the version-2 calibration (per channel, exact level), the version-1
// calibration (channel 0 readings, interpolated) or, without calibration,
// a fixed linear formula.
//
// How the ET (and MIMO) driver calls it; `hw` is its ET_HwControl:
//   - SeqTriggerLevelSet(seq, port, level), after its port and connected
//     checks, with ch the Z21 channel of the port:
//       TriggerLevelApply(hw.channel, hw.z21Cal, hw.pdId, hw.triggerLevelMin,
//                         ch, freqMHz, level);
//     freqMHz = (unsigned)(hw.seqFreqHz / 1e6), 0 when no frequency is set.
// All routines return -100 for ch > 3 (nothing sent), else 0; refusals of
// the detector commands (and a DAC voltage the channel refuses as not finite)
// land in the channel's failure watch, which SeqTriggerLevelSet reports.
#pragma once

namespace RuvOr {

class CommandChannel;
struct Z21CalStore;

// Chooses the computation from the store and sends the voltage. The version-2
// path may lower or raise `triggerLevelMin` to the row's lowest level. In the
// version-1 path a level that no pair of neighbouring table levels brackets
// takes the reading of the nearest table level (logged).
int TriggerLevelApply(CommandChannel& channel, const Z21CalStore& cal, unsigned pdId,
                      double& triggerLevelMin, unsigned ch, double freqMHz, double triggerLevelDbm);

// Version-2 computation (called by TriggerLevelApply when cal.calPerChannel).
int TriggerLevelPerChannel(CommandChannel& channel, const Z21CalStore& cal, unsigned pdId,
                           double& triggerLevelMin, unsigned ch, double freqMHz,
                           double triggerLevelDbm);

// No calibration: 0.97 V at -12 dBm, 7/300 V more per dB below it.
int TriggerLevelNoTable(CommandChannel& channel, unsigned pdId, unsigned ch,
                        double triggerLevelDbm);

// Nearest calibration frequency (rows 1..calRowCount of column 0) to
// `freqMHz`; an exact half goes to the lower one; outside the rows' span
// above the last one the frequency is returned unsnapped.
int CalFreqSnap(const Z21CalStore& cal, double freqMHz);

// Power-detector reading (12 bits over 3.3 V) to DAC volts.
double TriggerVoltsFromReading(double reading);
// The no-calibration formula.
double TriggerVoltsNoTable(double triggerLevelDbm);

// "PD_DAC_SET:%u:%u=%.4f".
void PdDacSend(CommandChannel& channel, unsigned pdId, unsigned ch, double volts);
// "PD_DAC_SET" followed by "PD_DAC_GET:%u:%u", whose first field is read and
// not used.
void PdDacSendAndReadBack(CommandChannel& channel, unsigned pdId, unsigned ch, double volts);

}  // namespace RuvOr
