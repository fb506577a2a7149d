#include "frame/library_state.h"
#include "ruvor/ruvor_flat.h"

namespace dizevizi {

void LibraryResetForTests() {
    LibraryState& s = State();
    delete[] s.zelbPortList;
    s = LibraryState{};
}

}  // namespace dizevizi
