#include "frame/library_state.h"
#include "frame/model_limits.h"
#include "ruvor/ruvor_flat.h"

namespace dizevizi {

void LibraryResetForTests() {
    LibraryState& s = State();
    delete[] s.zelbPortList;
    s = LibraryState{};
    ModelLimitsResetForTests();
    RuvOr::RuvOr_Destroy(1);  // any non-zero handle reaches the driver
}

}  // namespace dizevizi
