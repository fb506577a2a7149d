// State the receiver sweeps keep from one call to the next; it lives in the
// library state, where HXEXT_Init and detection clear what they must.
#pragma once

#include "frame/library_state.h"

namespace dizevizi {

RxSweepState& RxState();

}  // namespace dizevizi
