// Hardware state of the PB driver and the firmware command routines that act
// on it: trigger delay and gap time-out, arming, running and disarming the
// analyser (transmit) and generator (receive) side of a sequence, test-port
// routing, wave loading and segment playback, and the power-regulation table
// fetch that completes the step records before a download.
#pragma once

#include <cstdint>

#include "channel/CommandChannel.h"
#include "channel/sequencer_state.h"
#include "drivers/pb/pb_step_records.h"
#include "duved.h"

namespace RuvOr {

// Sequence types of the PB record.
enum : int {
    PB_SEQ_NONE = 0,
    PB_SEQ_TX = 1,  // the DUT transmits, the VSA side runs the sequence
    PB_SEQ_RX = 2,  // the DUT receives, the VSG side runs the sequence
};

// Analyser trigger types the PB driver sets.
constexpr int PB_TRIGGER_FREE = 1;
constexpr int PB_TRIGGER_SEQUENCE = 13;

// Register 4 bits of the VSA and VSG register files.
constexpr unsigned char PB_REG_MODE = 4;
constexpr unsigned PB_REG4_SEQ_RUN = 0x80;         // VSA and VSG: sequence running
constexpr unsigned PB_REG4_TEST_PORT = 0x40;       // VSG: receive test port is RUVOR_PORT_2
constexpr unsigned PB_REG4_VSG_SEQ_MODE = 0x400;   // VSG: generator sequence mode
constexpr unsigned PB_REG4_KEEP_BIT_18 = 0x40000;  // VSG: kept across a segment play
constexpr int PB_REG4_SEGMENT_SHIFT = 11;          // VSG: wave segment in bits 11-15
constexpr unsigned PB_MAX_SEGMENT = 31;

// Columns of the middleware power-regulation table.
enum : int {
    PB_PWR_COL_STEP = 0,
    PB_PWR_COL_CODE = 3,
    PB_PWR_COL_WORD_B = 4,  // receive: word B; transmit: gain offset of the step in dB
    PB_PWR_COL_WORD_A = 5,
    PB_PWR_COL_VALID = 9,
    PB_PWR_MIN_COLS = 10,
};

static_assert(PB_SEQ_NONE == 0, "SequencerState starts without a sequence");

// The sequence fields (type, steps, frequency, delay, ...) are SequencerState's.
struct PB_HwControl : SequencerState {
    PB_HwControl();
    PB_HwControl(const PB_HwControl&) = delete;
    PB_HwControl& operator=(const PB_HwControl&) = delete;

    // Trigger delay in 12.5 ns ticks ("L1_VSA_REG_SET=12,%u"); -101 without tester.
    int VsaDelaySet(unsigned delayUs);
    int VsaDelayClear();
    // Trigger gap time-out, 0 to 40.95 us, else -100. Sent once: after a value
    // of 1 us or more was sent, later calls send nothing.
    int GapTimeoutSet(double gapUs);
    int VsaSeqArm();
    int VsgSeqArm();
    int VsaSeqDisarm();
    int VsgSeqDisarm();
    // Disarms both sides and clears the test-port and generator-sequence bits.
    void SeqModeLeave();
    int VsaSeqRun(bool on);
    // Off also reads the step results back into `results` and returns what
    // StepResultsRead says of them. The commands of the arm, disarm, run and
    // routing routines go out whatever the instrument answers; refusals (and
    // a read-back without the results of every step) land in the channel's
    // failure watch for the caller.
    int VsgSeqRun(bool on);
    // Sets the run bit of the analyser's or generator's mode register. The
    // sequencer starts on the bit's rise: a bit still set because a stop
    // never reached the instrument (a lost link) is cleared first, so that
    // the next start is not lost too.
    void SeqRunBitRaise(bool analyser);
    // Routes the tester ports for test port 2 or 3 (else -100).
    int TestPortSelect(int portId);
    // Sets the number of generator (DAC) periods and applies the setup.
    void DacPeriodsSet(int periods);
    int WaveLoad(const char* waveFile, const char* commandFile);
    int SegmentPlay(unsigned segment, int periods);
    int SegmentStop();

    // Fetches the middleware table of the sequence side, logs and checks its
    // rows, merges the per-step codes into the step records and (transmit)
    // takes the VSA start level. 0, -109 (no sequence type) or -113 (table
    // not delivered, or a step that cannot be regulated: *invalidStep).
    int MwPwrRegTblFetch(int* invalidStep);
    // Gain offset of a transmit step from the fetched table (column 4): 0,
    // -113 (no table, or the step cannot be regulated) or -100 (no such row).
    int PwrTableGainOffset(unsigned step, double* gainOffsetDb) const;
    // True when the fetched table holds a valid row for `step`; false
    // without a table or without such a row.
    bool PwrTableStepRegulated(unsigned step) const;
    // The row of `step` in the fetched table; null without either.
    const double* PwrTableRowOf(unsigned step) const;

    // Downloads the step records of the current sequence (its result), and
    // reads the receive results back into `results`.
    int StepTableDownload();
    // 0, or RUVOR_ERROR_INSTRUMENT for a refused, empty or garbled reply or
    // one without every step in use (the results are then left zero).
    int StepResultsRead();

    // Back to "no sequence": records, frequency, table view and totals cleared.
    void SeqStateReset();

    CommandChannel channel;
    PB_SequenceStructure_Tx txSteps[PB_MAX_STEPS];
    PB_SequenceStructure_Rx rxSteps[PB_MAX_STEPS];
    PB_StepResult results[PB_MAX_STEPS];
    const double* pwrTable = nullptr;
    int pwrTableRows = 0;
    int pwrTableCols = 0;
    double vsaStartPwr = -99.0;
    double triggerLevelMin = -99.0;
    char serialNumber[20] = {};
    uint32_t savedVsgReg4 = 0;
    bool segmentPlaying = false;
    // True only while the table view holds what the last fetch delivered
    // (command accepted, data present, enough columns); the tester owns that
    // memory, so nothing reads the view otherwise.
    bool pwrTableDelivered = false;

private:
    void TestPortRoute(int vsaPort, int vsgPort, bool vsgEnabled, bool testPortBit);
    void MergeRow(int step, const double* row);
};

}  // namespace RuvOr
