// HXEXT_MpsInitialize: identifies the switch hardware behind the tester,
// creates its driver and connects it.
#include <cstdio>
#include <cstring>

#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "frame/model_limits.h"
#include "procedures/rx/rx_sweep_state.h"
#include "ruvor/ruvor_flat.h"

namespace dizevizi {

namespace {

constexpr int kVersionTextSize = 1000;
constexpr int kSerialNumberSize = static_cast<int>(sizeof(LibraryState{}.serialNumber));
constexpr size_t kSerialWindowEnd = 12;   // the version text is read up to here after "SN"
constexpr size_t kSerialWindowStart = 4;  // ... and searched for "HXP" from here

// A PB switch shows itself in the tester's version text: "HXP" within the
// eight characters that start four characters after "SN".
bool VersionShowsPbSwitch() {
    char version[kVersionTextSize] = {};
    duvedVersion(version, kVersionTextSize);
    version[kVersionTextSize - 1] = '\0';
    char* sn = std::strstr(version, "SN");
    if (sn == nullptr) return false;
    const size_t at = static_cast<size_t>(sn - version);
    if (at + kSerialWindowEnd < kVersionTextSize) version[at + kSerialWindowEnd] = '\0';
    if (std::strlen(version) < at + kSerialWindowStart) return false;
    return std::strstr(version + at + kSerialWindowStart, "HXP") != nullptr;
}

struct SerialRule {
    const char* text;
    bool wholeText;  // the serial must equal `text`, else contain it
    int modelType;
    bool zelbAttnCorrection;
};

// Applied in order to the whole serial text; a later match overrides an
// earlier one.
constexpr SerialRule kSerialRules[] = {
    {"HXEX", false, MODEL_ET, false},   {"HXT", false, MODEL_ET, false},
    {"ZELB", false, MODEL_ZELB, true},  {"HXMM", false, MODEL_MM, true},
    {"HXEX0412", true, MODEL_MM, true}, {"HXEX2617", true, MODEL_MM, true},
    {"HXEX2667", true, MODEL_MM, true}, {"HXA00311", true, MODEL_ZELB, false},
};

// Sets modelType and zelbAttnCorrection from the serial text; both stay as
// they are when no rule matches.
void IdentifyBySerial(const char* serial, LibraryState& s) {
    for (const SerialRule& rule : kSerialRules) {
        const bool match = rule.wholeText ? std::strcmp(serial, rule.text) == 0
                                          : std::strstr(serial, rule.text) != nullptr;
        if (match) {
            s.modelType = rule.modelType;
            s.zelbAttnCorrection = rule.zelbAttnCorrection;
        }
    }
}

// Driver model of RuvOr_Create for a model type; one it refuses when none fits.
unsigned DriverModelOf(int modelType) {
    switch (modelType) {
        case MODEL_PB:
            return RuvOr::DRIVER_MODEL_PB;
        case MODEL_ET:
            return RuvOr::DRIVER_MODEL_ET;
        case MODEL_ZELB:
        case MODEL_MM:
            return RuvOr::DRIVER_MODEL_MIMO;
        default:
            return RuvOr::DRIVER_MODEL_LIMIT;
    }
}

// Writes `text` cut to the caller's buffer, terminated, never past its size.
void CopySerialOut(const char* text, char* buffer, int bufferSize) {
    if (buffer == nullptr || bufferSize <= 0) return;
    std::snprintf(buffer, static_cast<size_t>(bufferSize), "%s", text);
}

// Reads the hardware serial number into the library state and identifies the
// hardware by it.
void IdentifyBySerialNumber(LibraryState& s, char* serialBuffer, int serialBufferSize) {
    const bool read = s.tester->ZelbGetSerialNumber(s.serialNumber, kSerialNumberSize);
    s.serialNumber[kSerialNumberSize - 1] = '\0';
    if (!read) {
        // Whatever a failed read left in the buffer is no serial number; a
        // later connect must not be handed it.
        s.serialNumber[0] = '\0';
        s.modelType = MODEL_NONE;
        s.zelbAttnCorrection = false;
        CopySerialOut("", serialBuffer, serialBufferSize);
        return;
    }
    CopySerialOut(s.serialNumber, serialBuffer, serialBufferSize);
    IdentifyBySerial(s.serialNumber, s);
}

// Identifies the hardware, then creates and connects its driver; the model
// type found stays in the library state whatever the outcome.
int DetectAndConnect(char* serialBuffer, int serialBufferSize) {
    LibraryState& s = State();
    if (s.tester == nullptr) return HXEXT_ERROR_NO_TESTER;
    ModelLimitsSetUp();
    // Detection makes a new driver on a switch that is not in sequence mode.
    RxState().rxSeqEntered = false;
    s.modelType = MODEL_NONE;
    s.connectFailed = false;
    if (VersionShowsPbSwitch()) {
        s.modelType = MODEL_PB;
        s.zelbAttnCorrection = false;
    } else {
        IdentifyBySerialNumber(s, serialBuffer, serialBufferSize);
    }

    RuvOr::RuvOr_Create(&s.mpsHandle, DriverModelOf(s.modelType));
    if (s.mpsHandle == 0) return HXEXT_ERROR_HW_NOT_IDENTIFIED;
    // No command logging while connecting; a refusal changes only the log.
    RuvOr::RuvOr_LogLevelSet(s.mpsHandle, 0);
    if (RuvOr::RuvOr_Connect(s.mpsHandle, s.serialNumber, s.tester) != RuvOr::RUVOR_SUCCESS) {
        s.zelbAttnCorrection = false;
        s.connectFailed = true;
        return HXEXT_ERROR_CONNECT;
    }
    // A switch that refuses its marker mode is not ready for captures.
    if (RuvOr::RuvOr_TxMarkerModeSet(s.mpsHandle, 3) != RuvOr::RUVOR_SUCCESS) {
        s.connectFailed = true;
        return HXEXT_ERROR_CONNECT;
    }
    return HXEXT_SUCCESS;
}

int MpsInitialize(int* modelTypeOut, char* serialBuffer, int serialBufferSize) {
    if (modelTypeOut == nullptr) return HXEXT_ERROR_NO_BUFFER;
    const int rc = DetectAndConnect(serialBuffer, serialBufferSize);
    *modelTypeOut = State().modelType;
    return rc;
}

}  // namespace

}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsInitialize(int* modelTypeOut, char* serialBuffer,
                                                              int serialBufferSize) {
    return dizevizi::ExceptionBarrier(
        [&] { return dizevizi::MpsInitialize(modelTypeOut, serialBuffer, serialBufferSize); });
}
