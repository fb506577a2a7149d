/*
 * Runs the port, connect, wait, trigger and wave operations that two drivers share, each as checks
 * first, then the work on the ET_HwControl, then the outcome stored in the driver's error state. A
 * failed check has already recorded its own error, so its caller just returns drv.errorCode.
 * Operations that use a channel or the tester depend on an earlier successful EtConnect, which
 * stores the tester and raises the connected flag. The trigger and log-level calls only touch
 * fields and work without a connection.
 */
#include "ruvor/et/et_driver_ops.h"

#include <cstring>

#include "ruvor/poll_until.h"

namespace RuvOr {

namespace {

// A missing handle or port record also gives false. Callers therefore test the tester for null
// first, so that a null handle is reported as a null pointer and not as a wrong port.
bool VsgPortValid(duvedHndl* tester) {
    const DuvedVsgPort* vsg = EtVsgPort(tester);
    return vsg != nullptr && (vsg->port == HXV_PORT_LEFT || vsg->port == HXV_PORT_RIGHT);
}

// Records a wave/segment result: -106 with the driver's VSG-port message.
int WaveRecord(CRuvOr& drv, int rc, const char* vsgPortText) {
    if (rc == RUVOR_ERROR_VSG_PORT) return drv.ErrorSet(rc, vsgPortText);
    return EtRecord(drv, rc);
}

}  // namespace

// The order decides which error is reported when several apply: a bad port on an unconnected
// driver records -100, not -102. `ch` is already written when one of the later checks fails.
bool EtPortOpStart(CRuvOr& drv, int port, const char* portText, const void* out, unsigned* ch) {
    if (!EtPortCheck(drv, port, portText, ch)) return false;
    if (!EtConnectedCheck(drv)) return false;
    if (out == nullptr) {
        EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
        return false;
    }
    return true;
}

// Every non-zero code gets the same text, so an operation that needs its own message calls
// ErrorSet directly.
int EtRecord(CRuvOr& drv, int rc) {
    return drv.ErrorSet(rc, rc == RUVOR_SUCCESS ? nullptr : msg::kHwControl);
}

bool EtPortCheck(CRuvOr& drv, int port, const char* invalidPortText, unsigned* ch) {
    const int index = drv.PortIndexGet(port);
    // Both ends are tested before the cast, since -1 as unsigned would become a huge channel
    // number. On refusal `ch` keeps the caller's value.
    if (index < 0 || index >= kEtChannels) {
        drv.ErrorSet(RUVOR_ERROR_INVALID_ARGUMENT, invalidPortText);
        return false;
    }
    *ch = static_cast<unsigned>(index);
    return true;
}

int EtRecordWatched(CRuvOr& drv, ET_HwControl& hw, int rc) {
    // The operation's own code wins: -100 with a watched -115 records -100, while 0 with a watched
    // -115 records -115.
    return EtRecord(drv, rc != RUVOR_SUCCESS ? rc : hw.channel.Failure());
}

bool EtConnectedCheck(CRuvOr& drv) {
    if (drv.IsConnected() != 0) return true;
    drv.ErrorSet(RUVOR_ERROR_NOT_CONNECTED, msg::kNotConnected);
    return false;
}

// Hands out the tester's own record, not a copy. Sequence code writes level and port through it
// and then calls SetRx or SetTxRx.
DuvedVsaPort* EtVsaPort(duvedHndl* tester) {
    if (tester == nullptr || tester->vsaSettings == nullptr) return nullptr;
    return tester->vsaSettings->vsaPort;
}

DuvedVsgPort* EtVsgPort(duvedHndl* tester) {
    if (tester == nullptr || tester->vsgSettings == nullptr) return nullptr;
    return tester->vsgSettings->vsgPort;
}

int EtConnect(CRuvOr& drv, ET_HwControl& hw, const char* serialNumber, duvedHndl* tester,
              int modelId, const char* modelText, const char* noModelText) {
    // A second connect succeeds without looking at its arguments: the tester, model and serial of
    // the first one stay.
    if (drv.IsConnected() != 0) return EtRecord(drv, RUVOR_SUCCESS);
    // Stored before the checks, so a failed connect leaves the new handle, even a null one, in the
    // channel.
    hw.channel.tester = tester;
    if (tester == nullptr) return drv.ErrorSet(RUVOR_ERROR_NOT_CONNECTED, msg::kInvalidHandle);
    if (!hw.AbPresent()) return drv.ErrorSet(RUVOR_ERROR_NOT_CONNECTED, noModelText);
    if (!hw.DeviceFind(serialNumber))
        return drv.ErrorSet(RUVOR_ERROR_NOT_CONNECTED, msg::kNoSerial);
    // Reached only after box and device were found; the connected flag is raised last, and the
    // early error returns above leave it as it was.
    EtRecord(drv, RUVOR_SUCCESS);
    drv.ModelSet(modelId, modelText);
    drv.SerialSet(serialNumber);
    drv.connected = 1;
    return RUVOR_SUCCESS;
}

int EtFreqSet(CRuvOr& drv, ET_HwControl& hw, int port, double freqMHz) {
    unsigned ch = 0;
    if (!EtPortCheck(drv, port, msg::kInvalidPortTwo, &ch)) return drv.errorCode;
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    return EtRecord(drv, hw.AbFreqSet(ch, freqMHz));
}

int EtFreqGet(CRuvOr& drv, ET_HwControl& hw, int port, double* freqMHz) {
    unsigned ch = 0;
    if (!EtPortOpStart(drv, port, msg::kInvalidPortTwo, freqMHz, &ch)) return drv.errorCode;
    // The box call gets the caller's pointer directly, which is why the null test has to come
    // before it.
    return EtRecord(drv, hw.AbFreqGet(ch, freqMHz));
}

int EtGainSet(CRuvOr& drv, ET_HwControl& hw, int port, double gainDb, const char* portText) {
    unsigned ch = 0;
    if (!EtPortCheck(drv, port, portText, &ch)) return drv.errorCode;
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    return EtRecord(drv, hw.AbGainSet(ch, gainDb));
}

int EtGainGet(CRuvOr& drv, ET_HwControl& hw, int port, double* gainDb, const char* portText) {
    unsigned ch = 0;
    if (!EtPortOpStart(drv, port, portText, gainDb, &ch)) return drv.errorCode;
    return EtRecord(drv, hw.AbGainGet(ch, gainDb));
}

int EtGainErrorGet(CRuvOr& drv, ET_HwControl& hw, int port, double* errorDb, const char* portText) {
    unsigned ch = 0;
    if (!EtPortOpStart(drv, port, portText, errorDb, &ch)) return drv.errorCode;
    return EtRecord(drv, hw.AbGainErrorGet(ch, errorDb));
}

int EtAmplOffsetGet(CRuvOr& drv, int port, double* offsetDb, const char* portText) {
    // The index goes unused; the port is mapped only so that a wrong identifier is refused as in
    // the other getters.
    unsigned ch = 0;
    if (!EtPortOpStart(drv, port, portText, offsetDb, &ch)) return drv.errorCode;
    *offsetDb = 0.0;
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtVsaCaptureWait(CRuvOr& drv, ET_HwControl& hw, unsigned pollMs, unsigned timeoutMs) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    if (hw.channel.tester == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    return PollUntil(drv, pollMs, timeoutMs, msg::kCaptureTimeout, [&hw] {
        hw.channel.SendCommand("L1_SAMPLING_DAC_PER_NO_DONE");
        const char* field = hw.channel.NextReplyField();
        // Only a field that is exactly "0" ends the wait. A missing reply counts as not done, so a
        // silent instrument ends in the time-out.
        return field != nullptr && std::strcmp(field, "0") == 0;
    });
}

int EtVsgTransmitWait(CRuvOr& drv, ET_HwControl& hw, unsigned pollMs, unsigned timeoutMs) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    duvedHndl* tester = hw.channel.tester;
    // Tested once here because the poll below dereferences the captured pointer on each round.
    if (tester == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    return PollUntil(drv, pollMs, timeoutMs, msg::kTransmitTimeout, [tester] {
        int status = 0;
        // The return value is what the poll goes by; `status` only gives TxDone a place to write.
        return tester->TxDone(&status);
    });
}

int EtTriggerLevelMinGet(CRuvOr& drv, ET_HwControl& hw, double* levelDbm) {
    if (levelDbm == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    *levelDbm = hw.triggerLevelMin;
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtTriggerCalFactorSet(CRuvOr& drv, ET_HwControl& hw, double factor) {
    // Stored as given, with no range check and nothing sent.
    hw.triggerCalFactor = factor;
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtTriggerCalFactorGet(CRuvOr& drv, ET_HwControl& hw, double* factor) {
    if (factor == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    *factor = hw.triggerCalFactor;
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtVsgWaveLoad(CRuvOr& drv, ET_HwControl& hw, const char* waveFile, const char* commandFile,
                  const char* vsgPortText) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    duvedHndl* tester = hw.channel.tester;
    if (tester == nullptr || tester->vsgSettings == nullptr)
        return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    // Comes after the null tests, so missing settings give the null-pointer code and -106 is left
    // for a wrong port.
    if (!VsgPortValid(tester)) return WaveRecord(drv, RUVOR_ERROR_VSG_PORT, vsgPortText);
    // Cleared before anything is sent, so a failure further down does not leave the previous wave
    // marked as loaded.
    tester->vsgSettings->waveLoaded = 0;
    // Not looked at: SetWave below loads and starts the wave whatever this
    // left, and its result decides.
    tester->SetTx();
    // A null file name counts as a failed load, not as a null pointer. The commands go out before
    // the wave, and if they fail the wave is not started.
    if (commandFile == nullptr || hw.channel.SendCommandFile(commandFile) != 0)
        return EtRecord(drv, RUVOR_ERROR_WAVE_LOAD);
    if (waveFile == nullptr || tester->SetWave(waveFile, true) != 0)
        return EtRecord(drv, RUVOR_ERROR_WAVE_LOAD);
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtVsgSegmentPlay(CRuvOr& drv, ET_HwControl& hw, unsigned segment, const char* vsgPortText) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    // The ET plays segments only inside sequences: nothing is sent here.
    if (hw.channel.tester == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    if (!VsgPortValid(hw.channel.tester)) return WaveRecord(drv, RUVOR_ERROR_VSG_PORT, vsgPortText);
    // Segments 0 to 31 pass and 32 is refused. The port is checked earlier, so a wrong port hides
    // a wrong segment.
    if (segment > 31) return EtRecord(drv, RUVOR_ERROR_INVALID_ARGUMENT);
    return EtRecord(drv, RUVOR_SUCCESS);
}

// Sends nothing, as play starts nothing; it makes the same connection, handle and port checks as
// play.
int EtVsgSegmentStop(CRuvOr& drv, ET_HwControl& hw, const char* vsgPortText) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    if (hw.channel.tester == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    if (!VsgPortValid(hw.channel.tester)) return WaveRecord(drv, RUVOR_ERROR_VSG_PORT, vsgPortText);
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtLogLevelSet(CRuvOr& drv, ET_HwControl& hw, unsigned level) {
    hw.channel.logLevel = level;
    return EtRecord(drv, RUVOR_SUCCESS);
}

int EtLoopbackEnable(CRuvOr& drv, ET_HwControl& hw) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    // Only sets the flag; no command goes out from here.
    hw.loopbackEnabled = 1;
    return EtRecord(drv, RUVOR_SUCCESS);
}

// Stores and sends nothing: success says no more than that the driver is connected.
int EtTxMarkerModeSet(CRuvOr& drv) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    return EtRecord(drv, RUVOR_SUCCESS);
}

}  // namespace RuvOr
