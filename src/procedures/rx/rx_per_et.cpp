// Receiver PER sweep of the ET switch: the driver turns each step's target
// level into VSG and attenuator settings itself; a plan above the model's
// maximum runs with a warning, and a free-running sequence is left playing
// until HXEXT_MpsRxPer_Stop_ET.
#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "procedures/rx/rx_sweep_forms.h"
#include "procedures/rx/rx_sweep_state.h"
#include "procedures/rx/sweep_runner.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {
namespace {

// The attenuator box serves the first two positions only.
constexpr int kEtContinuousPositions = 2;

// An entry's port identifier counted from the one below RUVOR_PORT_1 is a
// position mask: RUVOR_PORT_1 enables position 0, RUVOR_PORT_2 position 1,
// and a value between or beyond them the positions of its bits.
constexpr unsigned kEtMaskBase = static_cast<unsigned>(RuvOr::RUVOR_PORT_1) - 1u;
static_assert(static_cast<unsigned>(RuvOr::RUVOR_PORT_2) - kEtMaskBase == 2u,
              "RUVOR_PORT_2 enables position 1");

unsigned PositionsOfEtPort(int dutPort) {
    return static_cast<unsigned>(dutPort) - kEtMaskBase;
}

}  // namespace

constexpr SweepForm kRxPerEtForm{
    {AboveMaxPolicy::kWarn, EntryPorts::kIdentifiers, kEtContinuousPositions},
    {PositionsOfEtPort, CallPort::kFirstEntry, LevelControl::kByDriver, LeadStep::kAlways},
    {OffsetReads::kEachEnabledThenAll, TriggerOn::kLastEntry, kRxPerEtReader},
    {SeqMode::kJoinEntered, TestPort::kVsgPort, WaitKind::kPollsOrLeftPlaying, Timing::kUntimed},
};

}  // namespace dizevizi

// Ends a free-running sequence: the switch is reset, whatever it plays.
extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxPer_Stop_ET(void) {
    return dizevizi::ExceptionBarrier([] {
        const int rc = RuvOr::RuvOr_SeqReset(dizevizi::State().mpsHandle);
        dizevizi::RxState().etSeqHandle = -1;
        // The reset left the mode a round may have kept entered: the next
        // round of a run resets and enters afresh.
        dizevizi::State().rounds.entered = false;
        return rc;
    });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxPer_ET(
    const int* segmentNumber, const double* startPowerLevel, const double* stopPowerLevel,
    double* powerLevelStep, const int* packetCount, const int* dutPort, int testCount,
    double triggerLevelDbm, double* triggerLevelMin, bool freeRunning) {
    return dizevizi::ExceptionBarrier([&] {
        return dizevizi::RunSweep(dizevizi::kRxPerEtForm,
                                  {segmentNumber, startPowerLevel, stopPowerLevel, powerLevelStep,
                                   packetCount, dutPort, testCount},
                                  {triggerLevelDbm, triggerLevelMin, freeRunning});
    });
}
