// State the transmitter procedures keep from one call to the next: the TX
// sequence tables described by the last build, the gain offsets the last
// initiation read back, and the record of the last Zelb switch capture. It
// lives in the library state.
#pragma once

#include "frame/library_state.h"

namespace dizevizi {

// The one set of tables of the process, all zero at load.
TxSequenceTables& TxTables();

// The record handed to the tester for the Zelb switch capture, zero at load.
ZELB_TX_TEST& ZelbTestRecord();

}  // namespace dizevizi
