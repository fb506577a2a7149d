// A run of receiver rounds: consecutive receiver sweeps on one switch that
// keep the set-up which does not change between them (the sweep runner
// plays each sweep of the run as a round). Its end leaves the sequence mode
// as a single sweep's end does.
#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "procedures/rx/sweep_steps.h"
#include "procedures/rx/sweep_waits.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {
namespace {

using namespace RuvOr;

int RoundsBegin(int pollMs) {
    LibraryState& s = State();
    if (!s.initialised) return HXEXT_ERROR_NOT_INITIALISED;
    if (pollMs < kRoundPollMsMin || pollMs > kRoundPollMsMax) return HXEXT_ERROR_UNPLAYABLE;
    if (s.rounds.open) return HXEXT_ERROR_ROUNDS_OPEN;
    s.rounds = RxRounds{};
    s.rounds.open = true;
    s.rounds.pollMs = static_cast<unsigned long>(pollMs);
    return HXEXT_SUCCESS;
}

int RoundsEnd() {
    LibraryState& s = State();
    if (!s.rounds.open) return HXEXT_SUCCESS;
    const RxRounds rounds = s.rounds;
    // Closed whatever the switch answers below: a failed exit or reset is
    // the end's code, and the next sweep starts from a reset as any does.
    RoundsForget();
    if (!rounds.entered) return HXEXT_SUCCESS;
    FirstFailure result;
    const int h = s.mpsHandle;
    if (rounds.exitAtEnd) {
        result.Note(RuvOr_SeqExit(h, rounds.seq));
        // The sequence mode is left, whatever the exit answered.
        s.rxSeqEntered = false;
    }
    result.Note(RuvOr_SeqReset(h));
    return result.Code();
}

}  // namespace
}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxRoundsBegin(int pollMs) {
    return dizevizi::ExceptionBarrier([pollMs] { return dizevizi::RoundsBegin(pollMs); });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxRoundsEnd(void) {
    return dizevizi::ExceptionBarrier([] { return dizevizi::RoundsEnd(); });
}
