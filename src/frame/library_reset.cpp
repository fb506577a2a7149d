/*
 * Replaces the whole LibraryState, then has the switch layer reset itself.
 */
#include "frame/library_state.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {

void FrameResetForTests() {
    State() = LibraryState{};
    RuvOr::RuvOr_ResetForTests();
}

}  // namespace dizevizi
