// Hardware-control record of the ET and MIMO drivers: the command channel,
// the sequence tables, the power-regulation data and the calibration store,
// with the attenuator-box ("AB_...") and power-detector ("PD_...", "L1_PD_...")
// routines that act on them. The drivers' common base (CRuvOr_BoxBase) owns
// one and runs the operations the two drivers share on it.
#pragma once

#include <cstdint>

#include "channel/CommandChannel.h"
#include "channel/sequencer_state.h"
#include "codes/ruvor_errors.h"
#include "drivers/box/PrtPwrRegTbl.h"
#include "drivers/box/box_step_records.h"
#include "drivers/box/z21_calibration.h"

namespace RuvOr {

// Sequence types as kept in seqType.
enum : int {
    kEtSeqNone = 0,
    kEtSeqTx = 1,
    kEtSeqRx = 2,
};

// Power-detector register 0 values of the sequence modes.
constexpr unsigned kPdArmed = 0x40000081;
constexpr unsigned kPdRunning = 0xC0000081;
constexpr unsigned kPdOff = 0x00000000;

static_assert(kEtSeqNone == 0, "SequencerState starts without a sequence");

// The gains the attenuator box plays: 0 dB down to -127.5 dB, and -999.0
// for a channel that takes no part.
constexpr double kBoxGainMaxDb = 0.0;
constexpr double kBoxGainMinDb = -127.5;
constexpr double kBoxChannelOff = -999.0;

// The gain the box plays for `gainDb`: the nearest one within its range
// (kBoxChannelOff stays as it is).
double BoxGainPlayable(double gainDb);

// Settings a run of receiver rounds lets the driver leave out because the
// hardware holds them from an earlier sequence of the run: the frequency
// the box's four channels are tuned to, and each trigger DAC's voltage with
// what it was computed from. Only what the hardware took is noted; nothing
// is used unless `on`.
struct BoxSettingsMemo {
    struct Trigger {
        bool known = false;
        double freqMHz = 0.0;
        double levelDbm = 0.0;
        double levelMinBefore = 0.0;  // the lowest level the computation started from
        double levelMinAfter = 0.0;   // and what it left
    };
    bool on = false;
    double tunedMHz = 0.0;  // 0: not known
    Trigger trigger[kEtChannels];

    // Forgets what was noted; stays on or off.
    void Forget() { *this = BoxSettingsMemo{on, 0.0, {}}; }
};

// The sequence fields (type, steps, frequency, delay, ...) are SequencerState's.
struct ET_HwControl : SequencerState {
    ET_HwControl();
    ET_HwControl(const ET_HwControl&) = delete;  // pwrReg keeps a view into itself
    ET_HwControl& operator=(const ET_HwControl&) = delete;

    // Device lists.
    bool AbPresent();
    bool DeviceFind(const char* serial);

    // Attenuator box; the single-channel routines give -100 for ch > 3. The
    // gets give RUVOR_ERROR_INSTRUMENT (and 0.0) for a reply that is no
    // complete fixed-point number ("-20.00"): empty, garbled or cut short.
    int AbFreqSet(unsigned ch, double freqMHz);
    int AbFreqSetAll(double freqMHz);
    int AbFreqGet(unsigned ch, double* freqMHz);
    int AbGainSet(unsigned ch, double gainDb);
    int AbGainGet(unsigned ch, double* gainDb);
    int AbGainErrorGet(unsigned ch, double* errorDb);
    // All four channels in one "AB_MLT_SETUP"; a gain of -999.0 leaves a
    // channel out, any other gain goes out as BoxGainPlayable makes it.
    // -100 without sending anything when a gain is NaN or infinite;
    // RUVOR_ERROR_INSTRUMENT (also in the failure watch) when the box refused
    // the setup or its reply lacks the four indices (whole numbers, cut to 8
    // bits) and the four gain errors ("0.15") it must hold; else 0. Fields
    // missing from the reply keep index 0x40 and error 0.0.
    int AbMultiSetup(const double gain[kEtChannels], unsigned freqMHz,
                     unsigned char indices[kEtChannels], double errors[kEtChannels]);
    // The same gain on all four channels; index and error of channel `ch`;
    // the result of AbMultiSetup.
    int AbUniformSetup(unsigned ch, unsigned freqMHz, double gain, double* attnIndexOut,
                       double* gainErrorOut);

    // Power detector.
    void PdRegSet(unsigned char reg, unsigned value);
    int PdRegGet(unsigned char reg);
    // Trigger gap time-out into bits 20..31 of detector register 1, written
    // once per driver life; -100 outside 0..40.95 us (nothing sent);
    // RUVOR_ERROR_INSTRUMENT when the detector refused the read (nothing
    // written) or the write, which leaves it free to be written again.
    int GapTimeoutSet(double us);

    // VSA trigger delay of a sequence, 80 ticks per microsecond.
    int VsaDelaySet(unsigned delayUs);
    int VsaDelayClear();

    // Instrument mode commands of the sequence types. They send every command
    // whatever the instrument answers; refusals land in the channel's failure
    // watch, which the sequence operations report.
    void TxModeEnter();
    void RxModeEnter();
    void RxSideModeOff();
    void TxSideModeOff();

    // Clears the sequence under construction (tables, type, frequency).
    void SeqStateReset();
    // Whether a step on `freqMHz` has a sequence frequency: one fixed by an
    // earlier step, or `freqMHz` itself when it can fix it (above 1 MHz).
    bool SeqFreqUsable(int freqMHz) const;
    // The first usable step frequency fixes the sequence frequency and tunes
    // all four attenuator channels to it (not when the memo knows them tuned
    // to it). Returns the box's refusal (RUVOR_ERROR_INSTRUMENT), which
    // leaves the frequency unset so that the next step tunes again.
    int SeqFreqSet(int freqMHz);
    unsigned SeqFreqMHz() const;
    // Detector armed again and, for a receive sequence, results read back
    // (a read-back that is not the whole table is noted in the failure watch).
    void SeqStopCommands();
    // Instrument side of a sequence reset: trigger free-running, detector
    // armed, results read back, both sides' modes off, detector off, state
    // cleared, trigger type 6.
    void ResetCommands();

    // Power regulation of the ET: start level, one attenuator setting per
    // step, merge of the indices into the steps that can be regulated.
    // 0, -109, -113 when some step cannot be (its row is marked invalid, or
    // its attenuation is beyond the box's range; *invalidStep the last such
    // step), or -115 when the box refused a setup or answered it without its
    // numbers (no further setup is sent).
    int PrtPwrRegTblEvaluate(int* invalidStep);

    // Downloads the 256 step records; reads the 256 result records back.
    int StepTableDownload();
    // 0, or RUVOR_ERROR_INSTRUMENT for a refused, empty or garbled reply or
    // one without every step in use (the results are then left zero).
    int StepResultsRead();

    CommandChannel channel;
    Z21_SequenceStructure steps[kEtStepCount];
    ET_StepResult results[kEtStepCount];
    SeqStepGainOffsetTable_4ch gainOffsets;
    int refChannel = 0;  // reference channel of the last step added
    // Reference channel of each step: the steps of one sequence may address
    // either instrument port, so each is regulated on its own channel.
    int stepRefChannel[kEtStepCount] = {};
    int portMaskInSteps = 1;
    PrtPwrRegTbl pwrReg;
    double triggerLevelMin = 1e-9;
    uint32_t abId = 0;
    uint32_t pdId = 0;
    Z21CalStore z21Cal;
    double triggerCalFactor = 1e-9;
    BoxSettingsMemo memo;
};

}  // namespace RuvOr
