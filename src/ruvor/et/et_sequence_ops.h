// Sequence operations of the ET driver, written once for the ET and MIMO
// drivers (same conventions as et_driver_ops.h). The step adds, SeqLoad and
// SeqStepGainOffsetGet of the ET are here too; the MIMO driver builds its own
// step adds from EtStepHardwareSet, the step encoders and EtSeqDownload.
#pragma once

#include "ruvor/et/et_driver_ops.h"
#include "ruvor/et/et_step_records.h"

namespace RuvOr {

int EtSeqReset(CRuvOr& drv, ET_HwControl& hw);
int EtSeqCreate(CRuvOr& drv, ET_HwControl& hw, unsigned* created, unsigned seqType);
int EtSeqDelete(CRuvOr& drv, ET_HwControl& hw);

// The hardware part of every step add, run after all its checks passed: the
// sequence frequency from the first usable step (tunes the box) and the
// trigger gap time-out (a value out of range is not written and does not
// count). Returns the first refusal of the box or detector (-115); the step
// is then not to be added.
int EtStepHardwareSet(ET_HwControl& hw, int freqMHz, unsigned gapUs);
// Port mask (bit n = channel n) of four 0/1 entries.
unsigned EtPortMask(const int used[kEtChannels]);
// The step-add argument d (taken as signed) in -12..243.
bool EtTxLevelArgValid(unsigned d);
// Level of a channel that takes no part in a step.
constexpr double kEtPortOff = -999.0;
// Channels of a step on one port: the channel of `port` in use at `levelDbm`,
// the others unused at kEtPortOff. False (-100 recorded with
// `invalidPortText`) for a refused identifier.
bool EtSinglePortSelect(CRuvOr& drv, int port, double levelDbm, const char* invalidPortText,
                        int used[kEtChannels], double level[kEtChannels]);

// Write the step's own fields into `f` (port mask and attenuator indices
// already set) and encode it as the next record of the table,
// hw.steps[hw.stepCount]; the caller counts it. A transmit step adds its
// capture time b x c to the sequence total.
void EtTxStepWrite(ET_HwControl& hw, Z21TxStepFields& f, unsigned a, unsigned b, unsigned c,
                   unsigned d);
void EtRxStepWrite(ET_HwControl& hw, Z21RxStepFields& f, unsigned enable, unsigned packetCount,
                   unsigned paramA, unsigned paramB, unsigned segment);

// ET step adds: one of the two instrument ports per step, its level entered
// into the power-regulation table.
int EtSeqStepAddTx(CRuvOr& drv, ET_HwControl& hw, unsigned* stepNumber, int port, unsigned a,
                   unsigned b, unsigned c, unsigned d, int freqMHz, unsigned gapUs,
                   double levelDbm);
int EtSeqStepAddTxMultiPort(CRuvOr& drv, ET_HwControl& hw, unsigned* stepNumber,
                            const unsigned portEnable[4], unsigned a, unsigned b, unsigned c,
                            unsigned d, int freqMHz, unsigned gapUs, const double levelDbm[4]);
int EtSeqStepAddRx(CRuvOr& drv, ET_HwControl& hw, unsigned* stepNumber, int port, unsigned enable,
                   unsigned packetCount, unsigned paramA, unsigned paramB, unsigned segment,
                   int freqMHz, unsigned gapUs, double levelDbm);
int EtSeqStepAddRxMultiPort(CRuvOr& drv, ET_HwControl& hw, unsigned* stepNumber,
                            const unsigned portEnable[4], unsigned enable, unsigned packetCount,
                            unsigned paramA, unsigned paramB, unsigned segment, int freqMHz,
                            unsigned gapUs, const double levelDbm[4]);

// ET load: regulation, tester start level, download.
int EtSeqLoad(CRuvOr& drv, ET_HwControl& hw);
// Load without regulation: connected check and the download of a transmit or
// receive sequence.
int EtSeqDownload(CRuvOr& drv, ET_HwControl& hw);

int EtSeqEnter(CRuvOr& drv, ET_HwControl& hw);
int EtSeqExit(CRuvOr& drv, ET_HwControl& hw);
int EtSeqEnteredGet(CRuvOr& drv, ET_HwControl& hw);
int EtSeqDualHeadTestPortSet(CRuvOr& drv, ET_HwControl& hw, int port);
int EtSeqTriggerLevelSet(CRuvOr& drv, ET_HwControl& hw, int port, double triggerLevelDbm,
                         const char* portText);
int EtSeqStart(CRuvOr& drv, ET_HwControl& hw);
int EtSeqStop(CRuvOr& drv, ET_HwControl& hw);
int EtSeqRunningGet(CRuvOr& drv, ET_HwControl& hw);
int EtSeqStepCountGet(CRuvOr& drv, ET_HwControl& hw, unsigned* count);
int EtSeqTotalCaptureTimeGet(CRuvOr& drv, ET_HwControl& hw, unsigned* totalUs);
// ET: column 6 of the step's regulation row.
int EtSeqStepGainOffsetGet(CRuvOr& drv, ET_HwControl& hw, unsigned step, int port,
                           double* gainOffsetDb);

int EtSeqResultSentGet(CRuvOr& drv, ET_HwControl& hw, unsigned step, unsigned* count);
int EtSeqResultReceivedGet(CRuvOr& drv, ET_HwControl& hw, unsigned step, unsigned* count);
int EtSeqResultPowerGet(CRuvOr& drv, ET_HwControl& hw, unsigned step, double* level1,
                        double* level2);
int EtSeqResultPortGet(CRuvOr& drv, ET_HwControl& hw, unsigned step, int port, unsigned* value,
                       const char* portText);
int EtSeqDataGet(CRuvOr& drv, ET_HwControl& hw, void* buffer, int bufferSize);

}  // namespace RuvOr
