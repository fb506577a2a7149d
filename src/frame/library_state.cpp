#include "frame/library_state.h"

#include "switch/ruvor_flat.h"

namespace dizevizi {

LibraryState& State() {
    static LibraryState state;
    return state;
}

int RoundsRefusal() {
    return State().rounds.open ? HXEXT_ERROR_ROUNDS_OPEN : HXEXT_SUCCESS;
}

void RoundsForget() {
    LibraryState& s = State();
    s.rounds = RxRounds{};
    // Without a driver there is nothing memorised: the -103 is moot.
    RuvOr::RuvOr_SeqSettingsMemoSet(s.mpsHandle, 0);
}

}  // namespace dizevizi
