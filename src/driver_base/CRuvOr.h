// Base class of the switch drivers: the 52 operations every driver offers, in
// their fixed order, with neutral defaults, and the state all drivers share
// (connection, model and serial texts, last error).
#pragma once

#include "channel/CommandChannel.h"
#include "codes/ruvor_errors.h"
#include "duved.h"
#include "models/model_table.h"

// Declarations of the operation groups a switch driver overrides as a whole,
// written once for every driver's header.
#define RUVOR_PORT_LEVEL_OVERRIDES                                             \
    int GainSet(int port, double gainDb) override;                             \
    int GainGet(int port, double* gainDb) override;                            \
    int GainErrorGet(int port, double* errorDb) override;                      \
    int VsaAmplSet(int port, double levelDbm, double* residualDb) override;    \
    int VsaAmplGet(int port, double* levelDbm) override;                       \
    int VsaAmplOffsetGet(int port, double* offsetDb) override;                 \
    int VsgAmplSet(int port, double levelDbm, double* residualDb) override;    \
    int VsgAmplGet(int port, double* levelDbm) override;                       \
    int VsgAmplOffsetGet(int port, double* offsetDb) override;                 \
    int VsgWaveLoad(char* waveFileName, const char* commandFileName) override; \
    int VsgSegmentPlay(unsigned segment, int count) override;                  \
    int VsgSegmentStop() override;

#define RUVOR_SEQUENCE_OVERRIDES                                                                \
    int SeqReset() override;                                                                    \
    int SeqCreate(unsigned* seq, unsigned seqType) override;                                    \
    int SeqDelete(unsigned seq) override;                                                       \
    int SeqEnter(unsigned seq) override;                                                        \
    int SeqExit(unsigned seq) override;                                                         \
    int SeqEnteredGet(unsigned seq) override;                                                   \
    int SeqDualHeadTestPortSet(unsigned seq, int port) override;                                \
    int SeqTriggerLevelSet(unsigned seq, int port, double triggerLevelDbm) override;            \
    int SeqStart(unsigned seq) override;                                                        \
    int SeqStop(unsigned seq) override;                                                         \
    int SeqRunningGet(unsigned seq) override;                                                   \
    int SeqStepCountGet(unsigned seq, unsigned* count) override;                                \
    int SeqTotalCaptureTimeGet(unsigned seq, unsigned* totalUs) override;                       \
    int SeqResultSentGet(unsigned seq, unsigned step, unsigned* count) override;                \
    int SeqResultReceivedGet(unsigned seq, unsigned step, unsigned* count) override;            \
    int SeqResultPowerGet(unsigned seq, unsigned step, double* first, double* second) override; \
    int SeqResultPortGet(unsigned seq, unsigned step, int port, unsigned* value) override;      \
    int SeqDataGet(unsigned seq, void* buffer, int bufferSize) override;

#define RUVOR_STEP_ADD_OVERRIDES                                                                   \
    int SeqStepAddTx(unsigned seq, unsigned* step, int port, unsigned a, unsigned b, unsigned c,   \
                     unsigned d, int freqMHz, unsigned gapUs, double triggerLevelDbm,              \
                     double levelDbm) override;                                                    \
    int SeqStepAddTxMultiPort(unsigned seq, unsigned* step, const unsigned portEnable[4],          \
                              unsigned a, unsigned b, unsigned c, unsigned d, int freqMHz,         \
                              unsigned gapUs, const double triggerLevelDbm[4],                     \
                              const double levelDbm[4]) override;                                  \
    int SeqStepAddRx(unsigned seq, unsigned* step, int port, unsigned enable,                      \
                     unsigned packetCount, unsigned paramA, unsigned paramB, unsigned segment,     \
                     int freqMHz, unsigned gapUs, double triggerLevelDbm, double levelDbm)         \
        override;                                                                                  \
    int SeqStepAddRxMultiPort(unsigned seq, unsigned* step, const unsigned portEnable[4],          \
                              unsigned enable, unsigned packetCount, unsigned paramA,              \
                              unsigned paramB, unsigned segment, int freqMHz, unsigned gapUs,      \
                              const double triggerLevelDbm[4], const double levelDbm[4]) override; \
    int SeqLoad(unsigned seq) override;                                                            \
    int SeqStepGainOffsetGet(unsigned seq, unsigned step, int port, double* gainOffsetDb) override;

namespace RuvOr {

class CRuvOr {
public:
    CRuvOr();
    // Virtual so that the factory releases a driver through its base pointer
    // without undefined behaviour.
    virtual ~CRuvOr();

    int ErrorSet(int code, const char* text);
    int ModelSet(dizevizi::DriverId id, const char* text);
    int SerialSet(const char* text);
    int ErrorGet(int* code, char* text, int textSize) const;
    int ModelInfoGet(int* id, char* text, int textSize) const;

    virtual int Connect(const char* serialNumber, duvedHndl* tester);
    virtual int Disconnect();
    virtual int IsConnected();
    virtual int ModelGet(char* text, int textSize);
    virtual int FreqSet(int port, double freqMHz);
    virtual int FreqGet(int port, double* freqMHz);
    virtual int GainSet(int port, double gainDb);
    virtual int GainGet(int port, double* gainDb);
    virtual int GainErrorGet(int port, double* errorDb);
    virtual int VsaAmplSet(int port, double levelDbm, double* residualDb);
    virtual int VsaAmplGet(int port, double* levelDbm);
    virtual int VsaAmplOffsetGet(int port, double* offsetDb);
    // Polling waits of every driver with a command channel: the DAC period
    // counter until it reads "0" / the tester's TxDone, every pollMs until
    // timeoutMs have passed since the start (-107). Without a channel only
    // the connected check.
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
                             unsigned segment, int freqMHz, unsigned gapUs, double triggerLevelDbm,
                             double levelDbm);
    virtual int SeqStepAddRxMultiPort(unsigned seq, unsigned* step, const unsigned portEnable[4],
                                      unsigned enable, unsigned packetCount, unsigned paramA,
                                      unsigned paramB, unsigned segment, int freqMHz,
                                      unsigned gapUs, const double triggerLevelDbm[4],
                                      const double levelDbm[4]);
    virtual int SeqLoad(unsigned seq);
    virtual int SeqEnter(unsigned seq);
    virtual int SeqExit(unsigned seq);
    virtual int SeqEnteredGet(unsigned seq);
    virtual int SeqDualHeadTestPortSet(unsigned seq, int port);
    virtual int SeqTriggerLevelSet(unsigned seq, int port, double triggerLevelDbm);
    virtual int SeqStart(unsigned seq);
    virtual int SeqStop(unsigned seq);
    virtual int SeqRunningGet(unsigned seq);
    virtual int SeqStepCountGet(unsigned seq, unsigned* count);
    virtual int SeqTotalCaptureTimeGet(unsigned seq, unsigned* totalUs);
    virtual int SeqStepGainOffsetGet(unsigned seq, unsigned step, int port, double* gainOffsetDb);
    virtual int ReservedOp(unsigned a, unsigned b, unsigned c);
    virtual int SeqResultSentGet(unsigned seq, unsigned step, unsigned* count);
    virtual int SeqResultReceivedGet(unsigned seq, unsigned step, unsigned* count);
    virtual int SeqResultPowerGet(unsigned seq, unsigned step, double* first, double* second);
    virtual int LogLevelSet(unsigned level);
    virtual int SeqDataGet(unsigned seq, void* buffer, int bufferSize);
    virtual int LoopbackEnable();
    virtual int TxMarkerModeSet(unsigned mode);
    virtual int SeqResultPortGet(unsigned seq, unsigned step, int port, unsigned* value);
    // The channel of `port` in the driver's port map (the model table's);
    // RUVOR_PORT_INVALID_INDEX for a port the hardware lacks.
    virtual int PortIndexGet(int port);
    // Whether the driver's command channel works on `tester`.
    bool Uses(const duvedHndl* tester) const;

    // Whether the switch could regulate step `step` of the loaded sequence
    // to its level: *regulated 1, or 0 when its regulation table has no
    // valid row for it (the step plays, but not at the level planned).
    // Defaults: 1 for every step (no regulation table); -101 for a null
    // output.
    virtual int SeqStepRegulatedGet(unsigned seq, unsigned step, int* regulated);

    // Run of receiver rounds: with `on` non-zero the driver may leave out a
    // setting that repeats what the hardware already holds from an earlier
    // sequence of the run (a box tuning, a trigger DAC voltage); 0 switches
    // that off and forgets what was memorised. A reset, an exit or a failed
    // setting forgets it too. Default: nothing to memorise, 0.
    virtual int SeqSettingsMemoSet(int on);

protected:
    // A driver with hardware is given the port map of its model's row (which
    // ports it has and how a refused one reads) and the message of a VSG
    // port neither LEFT nor RIGHT, and attaches its command channel (which
    // holds the tester handle) once it is built.
    CRuvOr(const dizevizi::PortMap& ports, const char* vsgPortText);
    void ChannelAttach(CommandChannel& channel) { channel_ = &channel; }

    // Stores -102 "RUVOR_ERROR_NOT_CONNECTED" when not connected, else clears
    // the error. Returns the stored code.
    int ConnectionCheck();
    // Records -102 and returns false when not connected; leaves the error
    // state alone otherwise.
    bool Connected();
    // Clears the error and returns 0.
    int Success();
    // Shared Disconnect of every driver.
    int DisconnectCommon();
    // Records the result of a hardware step: 0 clears the error, -106 gets
    // the driver's VSG-port message, anything else "HW Control Execution
    // Error".
    int Record(int rc);
    // Records the result of commands run under the channel's failure watch
    // (cleared at their start): `rc` when non-zero, else the first failure
    // the watch saw (a refused command or tester operation gives -115).
    int RecordWatched(int rc);
    // Maps `port` to the driver's hardware channel; records -100 with the
    // port map's refusal (or `text` when given) and returns false for an
    // identifier the hardware lacks. The error state is left alone otherwise.
    bool PortCheck(int port, unsigned* channel, const char* text = nullptr);
    // Refusal of a multi-port step that enables DUT position `position`
    // (0 to 3); null where the hardware has the position or passes it over.
    const char* PositionRefusal(int position) const;
    // The port check, then the connected check; the stored code.
    int PortAndConnectionCheck(int port);
    // Frame of a port operation with an output: port check, connected check,
    // then -101 for a null `out`. False when a check recorded its failure.
    bool PortOpStart(int port, const void* out, unsigned* channel, const char* text = nullptr);
    // The tester's port records; null without a tester handle or record.
    DuvedVsaPort* VsaPort() const;
    DuvedVsgPort* VsgPort() const;
    // The driver's command channel; null for the driver without hardware.
    CommandChannel* Channel() const { return channel_; }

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

private:
    CommandChannel* channel_;
    const dizevizi::PortMap* ports_;
    const char* portText_;
    const char* vsgPortText_;
};

// Writes the switch layer's version line "ruvor : 0.0.7.2.3 : Jun 18, 2010\n".
// -100 when textSize < 256.
int RuvOr_VersionGet(char* text, int textSize);

}  // namespace RuvOr
