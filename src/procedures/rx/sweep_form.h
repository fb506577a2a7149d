// The description of one receiver sweep: everything the sweep runner does
// differently for it. A new sweep is a new form and a thin exported entry.
#pragma once

#include "procedures/rx/per_reader_form.h"
#include "procedures/rx/sweep_plan.h"

namespace dizevizi {

// Whether entries hold port masks (bit p: position p takes part, checked
// by the plan) or port identifiers.
enum class EntryPorts { kMasks, kIdentifiers };

// Who sets the level a DUT receives at a step.
enum class LevelControl {
    // The library: one VSG level for the run (the highest target plus the
    // highest port offset), a gain per enabled position at every step (its
    // VSG attenuation stored), and the VSG switched off after the run.
    kPortGains,
    // The driver turns the step's target, given on every position, into VSG
    // and attenuator settings; the library leaves the VSG level and the
    // stored VSG attenuation alone.
    kByDriver,
    // The switch sets the VSG at every step from the target given on the
    // enabled position; the VSG starts at the highest target, and the
    // stored VSG attenuation is 0.
    kBySwitch,
};

// Port identifier of a position's gain-offset reads and trigger level.
enum class CallPort {
    kOfPosition,  // the position's own port identifier
    kFirstEntry,  // dutPorts[0], whatever the position
    kFirstPort,   // RUVOR_PORT_1, whatever the position
};

// A one-packet step played before the first step of every entry: never,
// always, or in the completed (not free-running) form only.
enum class LeadStep { kNone, kAlways, kCompletedOnly };

// How the gain offsets of the steps are read.
enum class OffsetReads {
    // One checked read per enabled position of each step.
    kEachEnabled,
    // One read per enabled position during the build, its result ignored
    // (before the load the switch may refuse), then every position of every
    // step again from the loaded sequence, checked.
    kEachEnabledThenAll,
    // One checked read per step serves all four positions; it is kept in
    // RxSweepState::pbGainOffset for the sweeps that skip it.
    kOncePerStep,
};

// Positions a trigger level is set on: all four, or the enabled positions
// of the last entry.
enum class TriggerOn { kEveryPosition, kLastEntry };

// How a run treats the switch's receive-sequence mode.
enum class SeqMode {
    // Reset, enter, and delete and reset after the run; no exit.
    kFresh,
    // Joins a mode the PB sweep left entered (no reset, no enter, no
    // gain-offset reads during the build, no gain settings in continuous
    // output, whose gain errors are kept for that); always exits and resets.
    kJoinEntered,
    // With keepSeqMode the mode is entered once and stays entered after a
    // run that played; its reset, enter, offset reads and exit are left out.
    kKeptEntered,
};

// Test port of the sequence, set after the trigger levels.
enum class TestPort {
    kFirstPort,  // RUVOR_PORT_1, then the enter
    kVsgPort,    // the VSG port setting, then the enter
    // The enter, the VSG port setting, the TX capture the debug switch may
    // ask for, then dutPorts[0].
    kVsgThenEntry,
};

// How the end of the transmission is waited for.
enum class WaitKind {
    // 600 polls 50 ms apart, 1115 when they run out.
    kPolls,
    // As kPolls; a free-running sequence is left playing without a wait,
    // and every sequence built is recorded in RxSweepState::etSeqHandle for
    // the stop.
    kPollsOrLeftPlaying,
    // 30 ms per packet planned, 1115 when it runs out; a free-running
    // sequence plays out the budget and is stopped without an error.
    kPacketBudget,
};

// kTimed: every phase is timed on the library's timer under its label.
enum class Timing { kUntimed, kTimed };

struct PlanRules {
    AboveMaxPolicy aboveMax;
    EntryPorts entries;
    // packetCount[0] == 0 holds a continuous output with a gain on this
    // many positions; 0: it plays a sequence of 0-packet steps instead.
    int continuousPositions;
};

struct StepRules {
    unsigned (*positionsOf)(int dutPort);  // bit p set: the entry enables position p
    CallPort callPort;
    LevelControl levels;
    LeadStep lead;
};

struct ReadRules {
    OffsetReads offsets;
    TriggerOn triggers;
    PerReaderForm reader;  // what the sweep's reader reports, and so what it collects
};

struct PlayRules {
    SeqMode seqMode;
    TestPort testPort;
    WaitKind wait;
    Timing timing;
};

struct SweepForm {
    PlanRules planning;
    StepRules steps;
    ReadRules reads;
    PlayRules play;
};

}  // namespace dizevizi
