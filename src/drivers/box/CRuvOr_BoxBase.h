// Base of the two drivers built on the Z21 attenuator box and its power
// detector (ET and MIMO): the hardware-control record and every operation
// the two run alike. A driver adds its connect, port mapping, step adds,
// load and gain offsets, and names the messages in which the two differ.
#pragma once

#include "driver_base/CRuvOr.h"
#include "drivers/box/ET_HwControl.h"

namespace RuvOr {

class CRuvOr_BoxBase : public CRuvOr {
public:
    int FreqSet(int port, double freqMHz) override;
    int FreqGet(int port, double* freqMHz) override;
    // Levels through the Z21 channel (fixed -15 dB): the tester is set so
    // that the DUT port sees the level asked for; residualDb is what the
    // tester could not take. The amplitude offsets are always 0.0.
    RUVOR_PORT_LEVEL_OVERRIDES
    RUVOR_SEQUENCE_OVERRIDES
    int TriggerLevelMinGet(double* levelDbm) override;
    int TriggerCalFactorSet(double factor) override;
    int TriggerCalFactorGet(double* factor) override;
    int LoopbackEnable() override;
    int TxMarkerModeSet(unsigned mode) override;
    int SeqSettingsMemoSet(int on) override;

    ET_HwControl hw;

protected:
    // `ports` is the model row's port map; `vsgPortText` is the message of a
    // VSG port neither LEFT nor RIGHT in the wave and segment operations.
    CRuvOr_BoxBase(const dizevizi::PortMap& ports, const char* vsgPortText);

    // Connect: stores the tester, asks for the box list and finds box and
    // detector by serial. `noModelText` is the driver's "Did not find ...
    // model type." message; success sets `modelId` (the driver's id) and
    // `modelText`.
    int BoxConnect(const char* serialNumber, duvedHndl* tester, dizevizi::DriverId driverId,
                   const char* modelText, const char* noModelText);

    // The hardware part of every step add, run after all its checks passed:
    // the sequence frequency from the first usable step (tunes the box) and
    // the trigger gap time-out (a value out of range is not written and does
    // not count). Returns the first refusal of the box or detector (-115);
    // the step is then not to be added.
    int StepHardwareSet(int freqMHz, unsigned gapUs);
    // Channels of a step on one port: the channel of `port` in use at
    // `levelDbm`, the others unused at kEtPortOff. False (-100 recorded with
    // the driver's port message) for a refused identifier.
    bool SinglePortSelect(int port, double levelDbm, int used[kEtChannels],
                          double level[kEtChannels]);
    // Write the step's own fields into `f` (port mask and attenuator indices
    // already set) and encode it as the next record of the table,
    // hw.steps[hw.stepCount]; the caller counts it. A transmit step adds its
    // capture time b x c to the sequence total.
    void TxStepWrite(Z21TxStepFields& f, unsigned a, unsigned b, unsigned c, unsigned d);
    void RxStepWrite(Z21RxStepFields& f, unsigned enable, unsigned packetCount, unsigned paramA,
                     unsigned paramB, unsigned segment);
    // Load without regulation: connected check and the download of a
    // transmit or receive sequence.
    int SeqDownload();

private:
    // Level of a DUT port through the channel, on the analyser or the
    // generator side.
    int LevelSet(int port, double levelDbm, double* residualDb, bool analyser);
    int LevelGet(int port, double* levelDbm, bool analyser);
    // Result getters: connected check, a non-null output and a step of the
    // sequence; the step's result record or null when a check recorded a
    // failure.
    const ET_StepResult* ResultOfStep(unsigned step, const void* out);
};

// Port mask (bit n = channel n) of four 0/1 entries.
unsigned EtPortMask(const int used[kEtChannels]);
// The step-add argument d (taken as signed) in -12..243.
bool EtTxLevelArgValid(unsigned d);
// Level of a channel that takes no part in a step.
constexpr double kEtPortOff = kBoxChannelOff;

}  // namespace RuvOr
