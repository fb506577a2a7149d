/*
 * Keeps one shared state, reset by assignment in place so held references stay valid.
 */
#include "procedures/rx/rx_sweep_state.h"

namespace dizevizi {

RxSweepState& RxState() {
    static RxSweepState state;
    return state;
}

void RxStateResetForTests() {
    RxState() = RxSweepState{};
}

}  // namespace dizevizi
