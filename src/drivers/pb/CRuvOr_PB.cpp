// The PB driver outside sequence mode: connection, port rules, amplitudes
// and the wave-segment operations.
#include "drivers/pb/CRuvOr_PB.h"

#include <cmath>
#include <cstdio>

namespace RuvOr {

CRuvOr_PB::CRuvOr_PB() : CRuvOr_PB(dizevizi::PortMapOfDriver(dizevizi::DRIVER_ID_PB)) {}

CRuvOr_PB::CRuvOr_PB(const dizevizi::PortMap& ports) : CRuvOr(ports, msg::kVsgPort) {
    ChannelAttach(hw.channel);
}

int CRuvOr_PB::NotSupported() {
    return ErrorSet(RUVOR_NOT_SUPPORTED, nullptr);
}

int CRuvOr_PB::Connect(const char* serialNumber, duvedHndl* tester) {
    if (connected) return Success();
    hw.channel.tester = tester;
    if (tester == nullptr) return ErrorSet(RUVOR_ERROR_NOT_CONNECTED, msg::kInvalidHandle);
    // Statuses not looked at: the device list below decides the connect, and
    // every sequence enter and wave load sets the DAC periods again.
    hw.DacPeriodsSet(1);
    // A PB has no attenuator box: the device list answers a negative count.
    const int status = hw.channel.SendCommand("AB_DEV_SHOW_ALL");
    if (status != 0 || hw.channel.NextReplyFieldInt() >= 0)
        return ErrorSet(RUVOR_ERROR_NOT_CONNECTED, msg::kNoPbModel);
    if (serialNumber == nullptr) return ErrorSet(RUVOR_ERROR_NOT_CONNECTED, msg::kNoSerial);
    // Longer serial numbers are cut to what the record holds.
    std::snprintf(hw.serialNumber, sizeof hw.serialNumber, "%s", serialNumber);
    Success();
    ModelSet(dizevizi::DRIVER_ID_PB, "PB");
    SerialSet(serialNumber);
    connected = 1;
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::GainSet(int port, double) {
    if (PortAndConnectionCheck(port) != RUVOR_SUCCESS) return errorCode;
    return NotSupported();
}

int CRuvOr_PB::GainQuery(int port, double* out) {
    if (out != nullptr) *out = 0.0;
    if (PortAndConnectionCheck(port) != RUVOR_SUCCESS) return errorCode;
    return NotSupported();
}
int CRuvOr_PB::GainGet(int port, double* gainDb) {
    return GainQuery(port, gainDb);
}
int CRuvOr_PB::GainErrorGet(int port, double* errorDb) {
    return GainQuery(port, errorDb);
}

int CRuvOr_PB::VsaAmplSet(int port, double levelDbm, double* residualDb) {
    if (PortAndConnectionCheck(port) != RUVOR_SUCCESS) return errorCode;
    DuvedVsaPort* vsa = VsaPort();
    if (vsa == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    hw.channel.LogPrint("\nSetting PB RF Ampl: %0.2f dBm.\n", levelDbm);
    // The analyser takes whole dB, rounded up; the caller gets the rest.
    vsa->rfAmplDb = std::ceil(levelDbm);
    const bool refused = hw.channel.tester->SetRx() != 0;
    if (residualDb != nullptr) *residualDb = levelDbm - vsa->rfAmplDb;
    // Refused: the analyser is not at the level the caller goes on from.
    return Record(refused ? RUVOR_ERROR_INSTRUMENT : RUVOR_SUCCESS);
}

int CRuvOr_PB::VsaAmplGet(int port, double* levelDbm) {
    if (PortAndConnectionCheck(port) != RUVOR_SUCCESS) return errorCode;
    DuvedVsaPort* vsa = VsaPort();
    if (vsa == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    if (levelDbm != nullptr) *levelDbm = vsa->rfAmplDb;
    return Success();
}

int CRuvOr_PB::AmplOffsetQuery(int port, double* out) {
    if (PortAndConnectionCheck(port) != RUVOR_SUCCESS) return errorCode;
    if (out != nullptr) *out = 0.0;
    return RUVOR_SUCCESS;
}
int CRuvOr_PB::VsaAmplOffsetGet(int port, double* offsetDb) {
    return AmplOffsetQuery(port, offsetDb);
}
int CRuvOr_PB::VsgAmplOffsetGet(int port, double* offsetDb) {
    return AmplOffsetQuery(port, offsetDb);
}

int CRuvOr_PB::TriggerLevelMinGet(double* levelDbm) {
    if (levelDbm != nullptr) *levelDbm = hw.triggerLevelMin;
    return Success();
}

int CRuvOr_PB::TriggerCalFactorGet(double* factor) {
    if (factor != nullptr) *factor = 0.0;
    return NotSupported();
}

int CRuvOr_PB::VsgAmplSet(int port, double levelDbm, double* residualDb) {
    if (PortAndConnectionCheck(port) != RUVOR_SUCCESS) return errorCode;
    DuvedVsgPort* vsg = VsgPort();
    if (vsg == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    hw.channel.LogPrint("\nSetting PB RF Output: %0.2f dBm.\n", levelDbm);
    vsg->rfGainDb = levelDbm;
    const bool refused = hw.channel.tester->SetTx() != 0;
    if (residualDb != nullptr) *residualDb = levelDbm - vsg->rfGainDb;
    // Refused: the generator does not play the level asked for.
    return Record(refused ? RUVOR_ERROR_INSTRUMENT : RUVOR_SUCCESS);
}

int CRuvOr_PB::VsgAmplGet(int port, double* levelDbm) {
    if (PortAndConnectionCheck(port) != RUVOR_SUCCESS) return errorCode;
    DuvedVsgPort* vsg = VsgPort();
    if (vsg == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    if (levelDbm != nullptr) *levelDbm = vsg->rfGainDb;
    return Success();
}

int CRuvOr_PB::VsgWaveLoad(char* waveFileName, const char* commandFileName) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    return Record(hw.WaveLoad(waveFileName, commandFileName));
}

int CRuvOr_PB::VsgSegmentPlay(unsigned segment, int count) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    return Record(hw.SegmentPlay(segment, count));
}

int CRuvOr_PB::VsgSegmentStop() {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    return Record(hw.SegmentStop());
}

int CRuvOr_PB::LoopbackEnable() {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    hw.loopbackEnabled = 1;
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::TxMarkerModeSet(unsigned mode) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    hw.channel.FailuresClear();
    hw.channel.SendCommandFormat("L2_TX_MODE_MARKER=%u", mode);
    hw.channel.SendCommand("SYS_RUN_SETUP");
    return Record(hw.channel.Failure());
}

}  // namespace RuvOr
