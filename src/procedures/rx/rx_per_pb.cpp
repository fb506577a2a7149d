// Receiver PER sweep of the PB switch: the switch sets the VSG level itself at
// every step, one DUT port per entry, every phase timed, and the sequence mode
// may stay entered from one sweep to the next.
#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "procedures/rx/rx_sweep_forms.h"
#include "procedures/rx/sweep_runner.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {
namespace {

// RUVOR_PORT_1 enables position 0; any other value position 1.
unsigned PositionsOfPbPort(int dutPort) {
    return dutPort == RuvOr::RUVOR_PORT_1 ? 1u : 2u;
}

}  // namespace

// No continuous output: a first packet count of 0 plays 0-packet steps.
constexpr SweepForm kRxPerPbForm{
    {AboveMaxPolicy::kRefuse, EntryPorts::kIdentifiers, 0},
    {PositionsOfPbPort, CallPort::kFirstPort, LevelControl::kBySwitch, LeadStep::kCompletedOnly},
    {OffsetReads::kOncePerStep, TriggerOn::kLastEntry, kRxPerPbReader},
    {SeqMode::kKeptEntered, TestPort::kVsgThenEntry, WaitKind::kPacketBudget, Timing::kTimed},
};

}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL
HXEXT_MpsRxPer_PB(const int* segmentNumber, const double* startPowerLevel,
                  const double* stopPowerLevel, double* powerLevelStep, const int* packetCount,
                  const int* dutPort, int testCount, double triggerLevelDbm, bool freeRunning) {
    return dizevizi::ExceptionBarrier([&] {
        return dizevizi::RunSweep(dizevizi::kRxPerPbForm,
                                  {segmentNumber, startPowerLevel, stopPowerLevel, powerLevelStep,
                                   packetCount, dutPort, testCount},
                                  {triggerLevelDbm, nullptr, freeRunning});
    });
}
