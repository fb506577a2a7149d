// HXEXT_TxSequenceMaxSteps: the most steps a TX capture sequence holds, read
// from the transmitter's own tables, so that callers never restate it.
#include "DIzevIzi.h"
#include "procedures/tx/tx_state.h"

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_TxSequenceMaxSteps(void) {
    return dizevizi::kTxMaxSteps;
}
