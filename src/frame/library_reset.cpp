#include "frame/library_state.h"
#include "frame/model_limits.h"
#include "procedures/rx/per_results_store.h"
#include "procedures/rx/rx_sweep_state.h"
#include "procedures/tx/tx_state.h"
#include "ruvor/channel/logger_switch.h"
#include "ruvor/ruvor_flat.h"

namespace dizevizi {

void LibraryResetForTests() {
    LibraryState& s = State();
    delete[] s.zelbPortList;
    s = LibraryState{};
    ModelLimitsResetForTests();
    RuvOr::RuvOr_Destroy(1);  // any non-zero handle reaches the driver
    RuvOr::LoggerSwitchesReset();
    PerStoreResetForTests();
    RxStateResetForTests();
    TxStateResetForTests();
}

}  // namespace dizevizi
