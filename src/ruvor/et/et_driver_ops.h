// Operations of the ET driver outside sequence mode, written once for the
// two drivers that own an ET_HwControl (ET and MIMO). Each takes the driver
// whose error state records the outcome and whose PortIndexGet maps a port
// identifier to a Z21 channel, and returns the recorded code. Where the
// drivers differ only in a message, the message is an argument.
#pragma once

#include "ruvor/CRuvOr.h"
#include "ruvor/et/ET_HwControl.h"

namespace RuvOr {

// Records `rc`: 0 clears the error, anything else is stored with
// "HW Control Execution Error".
int EtRecord(CRuvOr& drv, int rc);
// Maps `port` with drv.PortIndexGet; records -100 with `invalidPortText` and
// returns false for a refused identifier.
bool EtPortCheck(CRuvOr& drv, int port, const char* invalidPortText, unsigned* ch);
// Records -102 "RUVOR_ERROR_NOT_CONNECTED" and returns false when not
// connected; leaves the error state alone otherwise.
bool EtConnectedCheck(CRuvOr& drv);
// Records the result of an operation whose commands ran under the channel's
// failure watch (cleared at its start): `rc` when non-zero, else the first
// failure the watch saw (a refused command or tester operation gives -115).
int EtRecordWatched(CRuvOr& drv, ET_HwControl& hw, int rc);
// Frame of a port operation with an output: port check, connected check,
// then -101 for a null `out`. False when a check recorded its failure.
bool EtPortOpStart(CRuvOr& drv, int port, const char* portText, const void* out, unsigned* ch);

// Connect: stores the tester, asks for the box list and finds box and
// detector by serial. `noModelText` is the driver's "Did not find ... model
// type." message; success sets `modelId` / `modelText`.
int EtConnect(CRuvOr& drv, ET_HwControl& hw, const char* serialNumber, duvedHndl* tester,
              int modelId, const char* modelText, const char* noModelText);

// Frequency of a channel; the invalid-port message is always the two-port one.
int EtFreqSet(CRuvOr& drv, ET_HwControl& hw, int port, double freqMHz);
int EtFreqGet(CRuvOr& drv, ET_HwControl& hw, int port, double* freqMHz);

int EtGainSet(CRuvOr& drv, ET_HwControl& hw, int port, double gainDb, const char* portText);
int EtGainGet(CRuvOr& drv, ET_HwControl& hw, int port, double* gainDb, const char* portText);
int EtGainErrorGet(CRuvOr& drv, ET_HwControl& hw, int port, double* errorDb, const char* portText);

// Levels through the Z21 channel (fixed -15 dB): the tester is set so that
// the DUT port sees `amplDbm`; residualDb is what the tester could not take.
int EtVsaAmplSet(CRuvOr& drv, ET_HwControl& hw, int port, double amplDbm, double* residualDb,
                 const char* portText);
int EtVsaAmplGet(CRuvOr& drv, ET_HwControl& hw, int port, double* amplDbm, const char* portText);
int EtVsgAmplSet(CRuvOr& drv, ET_HwControl& hw, int port, double amplDbm, double* residualDb,
                 const char* portText);
int EtVsgAmplGet(CRuvOr& drv, ET_HwControl& hw, int port, double* amplDbm, const char* portText);
// VSA and VSG amplitude offsets: always 0.0.
int EtAmplOffsetGet(CRuvOr& drv, int port, double* offsetDb, const char* portText);

// Polls the DAC period counter / TxDone every pollMs until done or timeoutMs
// have passed since the start of the wait (-107).
int EtVsaCaptureWait(CRuvOr& drv, ET_HwControl& hw, unsigned pollMs, unsigned timeoutMs);
int EtVsgTransmitWait(CRuvOr& drv, ET_HwControl& hw, unsigned pollMs, unsigned timeoutMs);

int EtTriggerLevelMinGet(CRuvOr& drv, ET_HwControl& hw, double* levelDbm);
int EtTriggerCalFactorSet(CRuvOr& drv, ET_HwControl& hw, double factor);
int EtTriggerCalFactorGet(CRuvOr& drv, ET_HwControl& hw, double* factor);

// Wave and segment operations; -106 (VSG port neither LEFT nor RIGHT) is
// recorded with `vsgPortText`.
int EtVsgWaveLoad(CRuvOr& drv, ET_HwControl& hw, const char* waveFile, const char* commandFile,
                  const char* vsgPortText);
int EtVsgSegmentPlay(CRuvOr& drv, ET_HwControl& hw, unsigned segment, const char* vsgPortText);
int EtVsgSegmentStop(CRuvOr& drv, ET_HwControl& hw, const char* vsgPortText);

int EtLogLevelSet(CRuvOr& drv, ET_HwControl& hw, unsigned level);
int EtLoopbackEnable(CRuvOr& drv, ET_HwControl& hw);
int EtTxMarkerModeSet(CRuvOr& drv);

// Port records of the tester; null when the handle or the record is missing.
DuvedVsaPort* EtVsaPort(duvedHndl* tester);
DuvedVsgPort* EtVsgPort(duvedHndl* tester);

}  // namespace RuvOr
