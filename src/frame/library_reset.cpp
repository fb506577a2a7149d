#include "frame/library_state.h"
#include "ruvor/channel/logger_switch.h"
#include "ruvor/ruvor_flat.h"

namespace dizevizi {

void LibraryResetForTests() {
    LibraryState& s = State();
    delete[] s.zelbPortList;
    s = LibraryState{};
    RuvOr::LoggerSwitchesReset();
}

}  // namespace dizevizi
