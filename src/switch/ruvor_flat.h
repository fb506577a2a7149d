// Flat switch interface: the procedures reach the one active driver only
// through these functions. Each takes the switch handle first; a handle of 0
// or no driver gives -103 without touching anything.
#pragma once

#include "driver_base/CRuvOr.h"
#include "models/model_table.h"

namespace RuvOr {

// Creates the driver of `driver` (DRIVER_ID_*: 1 PB, 2 ET, 3 MIMO) with the
// port map of the first row that runs it and makes it the active one; a
// driver held before is disconnected and released first.
int RuvOr_Create(int* handle, unsigned driver);
// As RuvOr_Create for the row's driver class, the driver mapping its ports
// as the row says (rows sharing a driver class may differ in their ports).
int RuvOr_CreateForModel(int* handle, const dizevizi::ModelRow& row);
int RuvOr_Destroy(int handle);
// Releases the active driver, without a word to the hardware, when it works
// on `tester` (the caller is about to free that handle). True if it did.
bool RuvOr_ReleaseTester(const duvedHndl* tester);
// Releases the active driver and turns the logger switches off (library
// reset for tests).
void RuvOr_ResetForTests();
// The active driver, or null (tests and internal use).
CRuvOr* RuvOr_ActiveDriver();

int RuvOr_ErrorGet(int handle, int* code, char* text, int textSize);
int RuvOr_Connect(int handle, const char* serialNumber, duvedHndl* tester);
int RuvOr_FreqSet(int handle, int port, double freqMHz);
int RuvOr_GainSet(int handle, int port, double gainDb);
int RuvOr_GainGet(int handle, int port, double* gainDb);
int RuvOr_GainErrorGet(int handle, int port, double* errorDb);
int RuvOr_TriggerLevelMinGet(int handle, double* levelDbm);
int RuvOr_VsgWaveLoad(int handle, char* waveFileName, const char* commandFileName);
int RuvOr_VsgSegmentPlay(int handle, unsigned segment, int count);
int RuvOr_VsgSegmentStop(int handle);
int RuvOr_SeqReset(int handle);
int RuvOr_SeqCreate(int handle, unsigned* seq, unsigned seqType);
int RuvOr_SeqDelete(int handle, unsigned seq);
int RuvOr_SeqStepAddTx(int handle, unsigned seq, unsigned* step, int port, unsigned a, unsigned b,
                       unsigned c, unsigned d, int freqMHz, unsigned gapUs, double triggerLevelDbm,
                       double levelDbm);
int RuvOr_SeqStepAddRxMultiPort(int handle, unsigned seq, unsigned* step,
                                const unsigned portEnable[4], unsigned enable, unsigned packetCount,
                                unsigned paramA, unsigned paramB, unsigned segment, int freqMHz,
                                unsigned gapUs, const double triggerLevelDbm[4],
                                const double levelDbm[4]);
int RuvOr_SeqLoad(int handle, unsigned seq);
int RuvOr_SeqEnter(int handle, unsigned seq);
int RuvOr_SeqExit(int handle, unsigned seq);
int RuvOr_SeqDualHeadTestPortSet(int handle, unsigned seq, int port);
int RuvOr_SeqTriggerLevelSet(int handle, unsigned seq, int port, double triggerLevelDbm);
int RuvOr_SeqStart(int handle, unsigned seq);
int RuvOr_SeqStop(int handle, unsigned seq);
int RuvOr_SeqStepCountGet(int handle, unsigned seq, unsigned* count);
int RuvOr_SeqTotalCaptureTimeGet(int handle, unsigned seq, unsigned* totalUs);
int RuvOr_SeqStepGainOffsetGet(int handle, unsigned seq, unsigned step, int port,
                               double* gainOffsetDb);
int RuvOr_SeqResultSentGet(int handle, unsigned seq, unsigned step, unsigned* count);
int RuvOr_SeqResultReceivedGet(int handle, unsigned seq, unsigned step, unsigned* count);
int RuvOr_SeqResultPowerGet(int handle, unsigned seq, unsigned step, double* first, double* second);
int RuvOr_LogLevelSet(int handle, unsigned level);
int RuvOr_LoopbackEnable(int handle);
int RuvOr_TxMarkerModeSet(int handle, unsigned mode);
int RuvOr_SeqStepRegulatedGet(int handle, unsigned seq, unsigned step, int* regulated);
int RuvOr_SeqSettingsMemoSet(int handle, int on);

}  // namespace RuvOr
