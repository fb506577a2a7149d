// State the transmitter procedures keep from one call to the next: the TX
// sequence tables described by the last build, the gain offsets the last
// initiation read back, and the record of the last Zelb switch capture.
#pragma once

#include "duved.h"

namespace dizevizi {

constexpr int kTxMaxSteps = 128;

struct TxSequenceTables {
    double txPowerLevel[kTxMaxSteps];  // expected DUT power of each step (dBm)
    int txCaptureTime[kTxMaxSteps];    // capture length (us)
    int txGainCode[kTxMaxSteps];       // the caller's gain code, negated
    int txStepControl[kTxMaxSteps];
    int txCaptureCount[kTxMaxSteps];
    double txGainOffset[kTxMaxSteps];  // read back after each load
    int txStepCount;
    int txPort;  // tester port code of the VSA; also the attenuator box port of single captures
    double txTriggerLevel;
};

// The one set of tables of the process, all zero at load.
TxSequenceTables& TxTables();

// The record handed to the tester for the Zelb switch capture, zero at load.
ZELB_TX_TEST& ZelbTestRecord();

// Back to the load values (internal, for tests).
void TxStateResetForTests();

}  // namespace dizevizi
