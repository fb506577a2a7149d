// The ET and MIMO drivers outside sequence mode: connection, box channel
// frequency and gain, trigger factors and the wave-segment operations.
#include "drivers/box/CRuvOr_BoxBase.h"

namespace RuvOr {

namespace {

// The port meant here is the one the tester's generator record holds, not the DUT port passed by
// callers. A missing record counts as invalid, so callers need no null check of their own.
bool VsgPortValid(const DuvedVsgPort* vsg) {
    return vsg != nullptr && (vsg->port == HXV_PORT_LEFT || vsg->port == HXV_PORT_RIGHT);
}

}  // namespace

CRuvOr_BoxBase::CRuvOr_BoxBase(const dizevizi::PortMap& ports, const char* vsgPortText)
    : CRuvOr(ports, vsgPortText) {
    // Attached in the body because `hw` is built only after the base constructor has returned. The
    // base keeps just a pointer, and the channel lives inside this object.
    ChannelAttach(hw.channel);
}

int CRuvOr_BoxBase::BoxConnect(const char* serialNumber, duvedHndl* tester,
                               dizevizi::DriverId driverId, const char* modelText,
                               const char* noModelText) {
    // A second connect succeeds without looking at its arguments: the handle and serial already in
    // use stay until a disconnect.
    if (connected) return Record(RUVOR_SUCCESS);
    // Stored before the checks below, so a failed connect leaves the handle in the channel while
    // `connected` stays 0.
    hw.channel.tester = tester;
    if (tester == nullptr) return ErrorSet(RUVOR_ERROR_NOT_CONNECTED, msg::kInvalidHandle);
    if (!hw.AbPresent()) return ErrorSet(RUVOR_ERROR_NOT_CONNECTED, noModelText);
    if (!hw.DeviceFind(serialNumber)) return ErrorSet(RUVOR_ERROR_NOT_CONNECTED, msg::kNoSerial);
    Record(RUVOR_SUCCESS);
    ModelSet(driverId, modelText);
    SerialSet(serialNumber);
    // Set last, so every failure return above leaves the driver unconnected.
    connected = 1;
    return RUVOR_SUCCESS;
}

// The frequency operations refuse a port with the two-port message on every
// box driver.
int CRuvOr_BoxBase::FreqSet(int port, double freqMHz) {
    unsigned ch = 0;
    // The port is checked first: a port the hardware lacks gives -100 even when not connected.
    // Whichever check fails has already recorded its error, hence the plain `errorCode`.
    if (!PortCheck(port, &ch, msg::kInvalidPortTwo) || !Connected()) return errorCode;
    return Record(hw.AbFreqSet(ch, freqMHz));
}

int CRuvOr_BoxBase::FreqGet(int port, double* freqMHz) {
    unsigned ch = 0;
    if (!PortOpStart(port, freqMHz, &ch, msg::kInvalidPortTwo)) return errorCode;
    return Record(hw.AbFreqGet(ch, freqMHz));
}

int CRuvOr_BoxBase::GainSet(int port, double gainDb) {
    unsigned ch = 0;
    if (!PortCheck(port, &ch) || !Connected()) return errorCode;
    return Record(hw.AbGainSet(ch, gainDb));
}

int CRuvOr_BoxBase::GainGet(int port, double* gainDb) {
    unsigned ch = 0;
    if (!PortOpStart(port, gainDb, &ch)) return errorCode;
    return Record(hw.AbGainGet(ch, gainDb));
}

int CRuvOr_BoxBase::GainErrorGet(int port, double* errorDb) {
    unsigned ch = 0;
    if (!PortOpStart(port, errorDb, &ch)) return errorCode;
    return Record(hw.AbGainErrorGet(ch, errorDb));
}

int CRuvOr_BoxBase::VsaAmplOffsetGet(int port, double* offsetDb) {
    unsigned ch = 0;
    // The checks still run although the answer is constant; when one fails, `*offsetDb` is not
    // written.
    if (!PortOpStart(port, offsetDb, &ch)) return errorCode;
    *offsetDb = 0.0;
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::VsgAmplOffsetGet(int port, double* offsetDb) {
    // A virtual call: a driver that overrides the analyser offset changes this one too.
    return VsaAmplOffsetGet(port, offsetDb);
}

int CRuvOr_BoxBase::TriggerLevelMinGet(double* levelDbm) {
    // No connected check, as the value comes from `hw` and not from the box.
    if (levelDbm == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    *levelDbm = hw.triggerLevelMin;
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::TriggerCalFactorSet(double factor) {
    hw.triggerCalFactor = factor;
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::TriggerCalFactorGet(double* factor) {
    if (factor == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    *factor = hw.triggerCalFactor;
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::VsgWaveLoad(char* waveFileName, const char* commandFileName) {
    if (!Connected()) return errorCode;
    duvedHndl* tester = hw.channel.tester;
    if (tester == nullptr || tester->vsgSettings == nullptr)
        return Record(RUVOR_ERROR_NULL_POINTER);
    if (!VsgPortValid(VsgPort())) return Record(RUVOR_ERROR_VSG_PORT);
    // Cleared only once the checks have passed; a failure further down returns without this method
    // setting it again.
    tester->vsgSettings->waveLoaded = 0;
    // Not looked at: SetWave below loads and starts the wave whatever this
    // left, and its result decides.
    tester->SetTx();
    // The command file goes out before the wave, so a null name or a failed send returns before
    // `SetWave` can start anything.
    if (commandFileName == nullptr || hw.channel.SendCommandFile(commandFileName) != 0)
        return Record(RUVOR_ERROR_WAVE_LOAD);
    if (waveFileName == nullptr || tester->SetWave(waveFileName, true) != 0)
        return Record(RUVOR_ERROR_WAVE_LOAD);
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::VsgSegmentPlay(unsigned segment, int) {
    if (!Connected()) return errorCode;
    // The ET plays segments only inside sequences: nothing is sent here.
    if (hw.channel.tester == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    if (!VsgPortValid(VsgPort())) return Record(RUVOR_ERROR_VSG_PORT);
    // Segments 0 to 31 pass and 32 is refused; a caller's -1 arrives as a huge unsigned value and
    // is refused too.
    if (segment > 31) return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    return Record(RUVOR_SUCCESS);
}

// Sends nothing to the tester; the result only tells whether the connection, handle and VSG port
// checks hold.
int CRuvOr_BoxBase::VsgSegmentStop() {
    if (!Connected()) return errorCode;
    if (hw.channel.tester == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    if (!VsgPortValid(VsgPort())) return Record(RUVOR_ERROR_VSG_PORT);
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::LoopbackEnable() {
    if (!Connected()) return errorCode;
    // Only sets a flag in the hardware record; no command is sent here.
    hw.loopbackEnabled = 1;
    return Record(RUVOR_SUCCESS);
}

// The mode is ignored, so every value gives the same result once connected.
int CRuvOr_BoxBase::TxMarkerModeSet(unsigned) {
    if (!Connected()) return errorCode;
    return Record(RUVOR_SUCCESS);
}

}  // namespace RuvOr
