// State the transmitter procedures keep from one call to the next: the TX
// sequence tables described by the last build, the gain offsets the last
// initiation read back, and the record and port list of the last Zelb
// switch capture. All zero at load.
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
    // The last build was refused: the tables are cleared and no capture can
    // be initiated until a build succeeds.
    bool txBuildRefused;
};

// The one set of tables of the process.
TxSequenceTables& TxTables();

// The record handed to the tester for the Zelb switch capture.
ZELB_TX_TEST& ZelbTestRecord();

// The port list the record points at: owned (new[]), terminated by -1,
// released at unload and by TxStateResetForTests.
int*& ZelbPortList();

// Puts the transmitter state back to its load values, releasing the port
// list. Internal: for tests.
void TxStateResetForTests();

}  // namespace dizevizi
