#include "frame/library_state.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {

void FrameResetForTests() {
    LibraryState& s = State();
    delete[] s.zelbPortList;
    s = LibraryState{};
    RuvOr::RuvOr_ResetForTests();
}

}  // namespace dizevizi
