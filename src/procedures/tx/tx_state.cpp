#include "procedures/tx/tx_state.h"

namespace dizevizi {

namespace {
// Holds the state for the life of the process; the only resource it owns
// beyond plain values, the Zelb port list, is released at unload.
struct TxState {
    TxSequenceTables tables{};
    ZELB_TX_TEST zelbTest{};
    int* zelbPortList = nullptr;
    ~TxState() { delete[] zelbPortList; }
};

TxState& Tx() {
    static TxState state;
    return state;
}
}  // namespace

TxSequenceTables& TxTables() {
    return Tx().tables;
}

ZELB_TX_TEST& ZelbTestRecord() {
    return Tx().zelbTest;
}

int*& ZelbPortList() {
    return Tx().zelbPortList;
}

void TxStateResetForTests() {
    TxState& s = Tx();
    delete[] s.zelbPortList;
    s.zelbPortList = nullptr;
    s.tables = TxSequenceTables{};
    s.zelbTest = ZELB_TX_TEST{};
}

}  // namespace dizevizi
