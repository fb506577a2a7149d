/*
 * Restores the frame's state first, then the PER results store.
 */
#include "procedures/library_reset.h"

#include "frame/library_state.h"
#include "procedures/rx/per_results_store.h"

namespace dizevizi {

void LibraryResetForTests() {
    FrameResetForTests();
    PerStoreResetForTests();
}

}  // namespace dizevizi
