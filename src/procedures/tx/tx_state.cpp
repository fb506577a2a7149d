#include "procedures/tx/tx_state.h"

namespace dizevizi {
namespace {

TxSequenceTables tables{};
ZELB_TX_TEST zelbTest{};

}  // namespace

TxSequenceTables& TxTables() {
    return tables;
}

ZELB_TX_TEST& ZelbTestRecord() {
    return zelbTest;
}

void TxStateResetForTests() {
    tables = TxSequenceTables{};
    zelbTest = ZELB_TX_TEST{};
}

}  // namespace dizevizi
