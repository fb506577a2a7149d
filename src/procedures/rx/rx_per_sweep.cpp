// The model-independent receiver PER sweep: one VSG level for the whole run,
// port gains set per step by the library, all four DUT ports addressed.
#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "procedures/rx/rx_sweep_forms.h"
#include "procedures/rx/sweep_runner.h"

namespace dizevizi {
namespace {

constexpr double kRxPerTriggerLevel = -25.0;  // dBm, on every position

// Entries hold port masks: bit p enables position p.
unsigned PositionsOfMask(int dutPortMask) {
    return static_cast<unsigned>(dutPortMask);
}

}  // namespace

constexpr SweepForm kRxPerForm{
    {AboveMaxPolicy::kRefuse, EntryPorts::kMasks, kPerPorts},
    {PositionsOfMask, CallPort::kOfPosition, LevelControl::kPortGains, LeadStep::kNone},
    {OffsetReads::kEachEnabled, TriggerOn::kEveryPosition, kRxPerReader},
    {SeqMode::kFresh, TestPort::kFirstPort, WaitKind::kPolls, Timing::kUntimed},
};

}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxPer(
    const int* segmentNumber, const double* startPowerLevel, const double* stopPowerLevel,
    double* powerLevelStep, const int* packetCount, const int* dutPortMask, int testCount) {
    return dizevizi::ExceptionBarrier([&] {
        return dizevizi::RunSweep(dizevizi::kRxPerForm,
                                  {segmentNumber, startPowerLevel, stopPowerLevel, powerLevelStep,
                                   packetCount, dutPortMask, testCount},
                                  {dizevizi::kRxPerTriggerLevel, nullptr, false});
    });
}
