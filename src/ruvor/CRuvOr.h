// Base class of the switch drivers: the 52 operations every driver offers, in
// their fixed order, with neutral defaults, and the state all drivers share
// (connection, model and serial texts, last error).
#pragma once

#include "duved.h"
#include "ruvor/ruvor_errors.h"

namespace RuvOr {

// Gives the switch drivers one virtual interface: a driver overrides what its hardware does and
// inherits the defaults for the rest. The state is public, and the shared free functions such as
// EtSeqLoad rely on that: they take a CRuvOr& and return drv.errorCode after a failed check. In
// the ET code a sequence is created before it is entered or started, as both steps test the type
// that creation stored.
class CRuvOr {
public:
    CRuvOr();
    // Virtual so that the factory releases a driver through its base pointer
    // without undefined behaviour.
    virtual ~CRuvOr();

    int ErrorSet(int code, const char* text);
    int ModelSet(int id, const char* text);
    int SerialSet(const char* text);
    int ErrorGet(int* code, char* text, int textSize) const;
    int ModelInfoGet(int* id, char* text, int textSize) const;

    // The ET drivers keep the tester pointer and use it in later operations, so the tester must
    // outlive the connection.
    virtual int Connect(const char* serialNumber, duvedHndl* tester);
    virtual int Disconnect();
    virtual int IsConnected();
    virtual int ModelGet(char* text, int textSize);
    virtual int FreqSet(int port, double freqMHz);
    virtual int FreqGet(int port, double* freqMHz);
    // Attenuation is a negative gain: the Zelb adapter's SetAtta turns 17 dB of attenuation into a
    // gain of -17.
    virtual int GainSet(int port, double gainDb);
    virtual int GainGet(int port, double* gainDb);
    virtual int GainErrorGet(int port, double* errorDb);
    // The level is meant at the DUT port. Through the fixed -15 dB of an ET channel, a DUT signal
    // of 10 dBm reaches the tester at -5 dBm.
    virtual int VsaAmplSet(int port, double levelDbm, double* residualDb);
    virtual int VsaAmplGet(int port, double* levelDbm);
    virtual int VsaAmplOffsetGet(int port, double* offsetDb);
    virtual int VsaCaptureWait(unsigned pollMs, unsigned timeoutMs);
    virtual int TriggerLevelMinGet(double* levelDbm);
    virtual int TriggerCalFactorSet(double factor);
    virtual int TriggerCalFactorGet(double* factor);
    virtual int VsgAmplSet(int port, double levelDbm, double* residualDb);
    virtual int VsgAmplGet(int port, double* levelDbm);
    virtual int VsgAmplOffsetGet(int port, double* offsetDb);
    virtual int VsgTransmitWait(unsigned pollMs, unsigned timeoutMs);
    virtual int VsgWaveLoad(char* waveFileName, const char* commandFileName);
    virtual int VsgSegmentPlay(unsigned segment, int count);
    virtual int VsgSegmentStop();
    virtual int SeqReset();
    // The ET code writes 0 to *seq before its later checks and 1 on success, so a refused call
    // leaves no stale handle there.
    virtual int SeqCreate(unsigned* seq, unsigned seqType);
    virtual int SeqDelete(unsigned seq);
    virtual int SeqStepAddTx(unsigned seq, unsigned* step, int port, unsigned a, unsigned b,
                             unsigned c, unsigned d, int freqMHz, unsigned gapUs,
                             double triggerLevelDbm, double levelDbm);
    virtual int SeqStepAddTxMultiPort(unsigned seq, unsigned* step, const unsigned portEnable[4],
                                      unsigned a, unsigned b, unsigned c, unsigned d, int freqMHz,
                                      unsigned gapUs, const double triggerLevelDbm[4],
                                      const double levelDbm[4]);
    virtual int SeqStepAddRx(unsigned seq, unsigned* step, int port, unsigned enable,
                             unsigned packetCount, unsigned paramA, unsigned paramB,
                             unsigned segment, int freqMHz, unsigned gapUs,
                             double triggerLevelDbm, double levelDbm);
    virtual int SeqStepAddRxMultiPort(unsigned seq, unsigned* step, const unsigned portEnable[4],
                                      unsigned enable, unsigned packetCount, unsigned paramA,
                                      unsigned paramB, unsigned segment, int freqMHz,
                                      unsigned gapUs, const double triggerLevelDbm[4],
                                      const double levelDbm[4]);
    virtual int SeqLoad(unsigned seq);
    // EtSeqEnter sets the entered flag only after the instrument took the mode commands; EtSeqExit
    // clears it even when its own commands were refused.
    virtual int SeqEnter(unsigned seq);
    virtual int SeqExit(unsigned seq);
    // The ET version returns the flag, not an error code: 0 also stands for a missing connection,
    // which only the stored error tells apart.
    virtual int SeqEnteredGet(unsigned seq);
    // In an ET transmit sequence, LEFT puts the VSA on LEFT and the VSG on RIGHT at -85. In a
    // receive sequence the VSG takes the port and the VSA goes to RIGHT.
    virtual int SeqDualHeadTestPortSet(unsigned seq, int port);
    virtual int SeqTriggerLevelSet(unsigned seq, int port, double triggerLevelDbm);
    virtual int SeqStart(unsigned seq);
    virtual int SeqStop(unsigned seq);
    virtual int SeqRunningGet(unsigned seq);
    virtual int SeqStepCountGet(unsigned seq, unsigned* count);
    virtual int SeqTotalCaptureTimeGet(unsigned seq, unsigned* totalUs);
    virtual int SeqStepGainOffsetGet(unsigned seq, unsigned step, int port, double* gainOffsetDb);
    virtual int ReservedOp(unsigned a, unsigned b, unsigned c);
    // Steps count from 1 in the ET code: step 1 reads results[0], while 0 or a step past the step
    // count is refused.
    virtual int SeqResultSentGet(unsigned seq, unsigned step, unsigned* count);
    virtual int SeqResultReceivedGet(unsigned seq, unsigned step, unsigned* count);
    virtual int SeqResultPowerGet(unsigned seq, unsigned step, double* first, double* second);
    virtual int LogLevelSet(unsigned level);
    // The ET code refuses a null buffer or one under 10240 bytes without touching the stored
    // error, so ErrorGet would still report the previous outcome.
    virtual int SeqDataGet(unsigned seq, void* buffer, int bufferSize);
    virtual int LoopbackEnable();
    virtual int TxMarkerModeSet(unsigned mode);
    virtual int SeqResultPortGet(unsigned seq, unsigned step, int port, unsigned* value);
    // EtPortCheck maps ports through this virtual, so an override decides which identifiers the ET
    // port operations accept.
    virtual int PortIndexGet(int port);

protected:
    // Stores -102 "RUVOR_ERROR_NOT_CONNECTED" when not connected, else clears
    // the error. Returns the stored code.
    int ConnectionCheck();
    // Clears the error and returns 0.
    int Success();
    // Shared Disconnect of every driver.
    int DisconnectCommon();

public:
    int connected;
    int modelId;
    int modelLength;
    char modelText[100];
    int serialLength;
    char serialText[100];
    int errorCode;
    int errorLength;
    char errorText[256];
};

// Writes the switch layer's version line "ruvor : 0.0.7.2.3 : Jun 18, 2010\n".
// -100 when textSize < 256.
int RuvOr_VersionGet(char* text, int textSize);

}  // namespace RuvOr
