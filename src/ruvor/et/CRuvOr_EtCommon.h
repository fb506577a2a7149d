// Base of the two drivers built on the Z21 attenuator box and its power
// detector (ET and MIMO): the hardware-control record and every operation
// the two run alike through et_driver_ops.h and et_sequence_ops.h. A driver
// adds its connect, port mapping, step adds, load and gain offsets, and
// names the messages in which the two differ.
#pragma once

#include "ruvor/CRuvOr.h"
#include "ruvor/et/ET_HwControl.h"

namespace RuvOr {

class CRuvOr_EtCommon : public CRuvOr {
public:
    int FreqSet(int port, double freqMHz) override;
    int FreqGet(int port, double* freqMHz) override;
    int GainSet(int port, double gainDb) override;
    int GainGet(int port, double* gainDb) override;
    int GainErrorGet(int port, double* errorDb) override;
    int VsaAmplSet(int port, double levelDbm, double* residualDb) override;
    int VsaAmplGet(int port, double* levelDbm) override;
    int VsaAmplOffsetGet(int port, double* offsetDb) override;
    int VsaCaptureWait(unsigned pollMs, unsigned timeoutMs) override;
    int TriggerLevelMinGet(double* levelDbm) override;
    int TriggerCalFactorSet(double factor) override;
    int TriggerCalFactorGet(double* factor) override;
    int VsgAmplSet(int port, double levelDbm, double* residualDb) override;
    int VsgAmplGet(int port, double* levelDbm) override;
    int VsgAmplOffsetGet(int port, double* offsetDb) override;
    int VsgTransmitWait(unsigned pollMs, unsigned timeoutMs) override;
    int VsgWaveLoad(char* waveFileName, const char* commandFileName) override;
    int VsgSegmentPlay(unsigned segment, int count) override;
    int VsgSegmentStop() override;
    int SeqReset() override;
    int SeqCreate(unsigned* seq, unsigned seqType) override;
    int SeqDelete(unsigned seq) override;
    int SeqEnter(unsigned seq) override;
    int SeqExit(unsigned seq) override;
    int SeqEnteredGet(unsigned seq) override;
    int SeqDualHeadTestPortSet(unsigned seq, int port) override;
    int SeqTriggerLevelSet(unsigned seq, int port, double triggerLevelDbm) override;
    int SeqStart(unsigned seq) override;
    int SeqStop(unsigned seq) override;
    int SeqRunningGet(unsigned seq) override;
    int SeqStepCountGet(unsigned seq, unsigned* count) override;
    int SeqTotalCaptureTimeGet(unsigned seq, unsigned* totalUs) override;
    int SeqResultSentGet(unsigned seq, unsigned step, unsigned* count) override;
    int SeqResultReceivedGet(unsigned seq, unsigned step, unsigned* count) override;
    int SeqResultPowerGet(unsigned seq, unsigned step, double* first, double* second) override;
    int LogLevelSet(unsigned level) override;
    int SeqDataGet(unsigned seq, void* buffer, int bufferSize) override;
    int LoopbackEnable() override;
    int TxMarkerModeSet(unsigned mode) override;
    int SeqResultPortGet(unsigned seq, unsigned step, int port, unsigned* value) override;

    ET_HwControl hw;

protected:
    // `portText`: message of a refused port identifier; `vsgPortText`: of a
    // VSG port neither LEFT nor RIGHT in the wave and segment operations.
    CRuvOr_EtCommon(const char* portText, const char* vsgPortText)
        : portText_(portText), vsgPortText_(vsgPortText) {}

private:
    const char* portText_;
    const char* vsgPortText_;
};

}  // namespace RuvOr
