/*
 * Hands out references into the library state, so callers share one copy.
 */
#include "procedures/tx/tx_state.h"

namespace dizevizi {

TxSequenceTables& TxTables() {
    return State().tx;
}

ZELB_TX_TEST& ZelbTestRecord() {
    return State().zelbTest;
}

}  // namespace dizevizi
