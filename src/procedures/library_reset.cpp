/*
 * Runs four resets in turn, each module restoring its own state; state kept elsewhere needs its
 * call added here.
 */
#include "procedures/library_reset.h"

#include "frame/library_state.h"
#include "procedures/rx/per_results_store.h"
#include "procedures/rx/rx_sweep_state.h"
#include "procedures/tx/tx_state.h"

namespace dizevizi {

void LibraryResetForTests() {
    FrameResetForTests();
    PerStoreResetForTests();
    RxStateResetForTests();
    TxStateResetForTests();
}

}  // namespace dizevizi
