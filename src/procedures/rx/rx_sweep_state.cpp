/*
 * Receiver sweep state is a reference into the shared library state.
 */
#include "procedures/rx/rx_sweep_state.h"

namespace dizevizi {

RxSweepState& RxState() {
    return State().rx;
}

}  // namespace dizevizi
