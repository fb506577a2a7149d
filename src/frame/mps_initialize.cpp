// HXEXT_MpsInitialize: identifies the switch hardware behind the tester,
// creates its driver and connects it.
#include <cstdio>
#include <cstring>

#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "frame/model_limits.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {

namespace {

constexpr int kVersionTextSize = 1000;
constexpr int kSerialNumberSize = static_cast<int>(sizeof(LibraryState{}.serialNumber));
constexpr size_t kSerialWindowEnd = 12;   // the version text is read up to here after "SN"
constexpr size_t kSerialWindowStart = 4;  // ... and searched for "HXP" from here

// A model shows itself in the tester's version text by its marker within
// the eight characters that start four characters after "SN".
bool VersionShows(const char* marker) {
    char version[kVersionTextSize] = {};
    duvedVersion(version, kVersionTextSize);
    version[kVersionTextSize - 1] = '\0';
    char* sn = std::strstr(version, "SN");
    if (sn == nullptr) return false;
    const size_t at = static_cast<size_t>(sn - version);
    if (at + kSerialWindowEnd < kVersionTextSize) version[at + kSerialWindowEnd] = '\0';
    if (std::strlen(version) < at + kSerialWindowStart) return false;
    return std::strstr(version + at + kSerialWindowStart, marker) != nullptr;
}

// The model whose marker the version text shows, or null.
const ModelRow* ShownInVersionText() {
    for (const ModelRow& row : kModels)
        if (row.versionMarker != nullptr && VersionShows(row.versionMarker)) return &row;
    return nullptr;
}

// Sets modelType and zelbAttnCorrection from the serial text by the rows'
// serial rules, in table order (a later match overrides an earlier one);
// both stay as they are when no rule matches.
void IdentifyBySerial(const char* serial, LibraryState& s) {
    for (const ModelRow& row : kModels) {
        for (const SerialRule& rule : row.serials) {
            if (rule.text == nullptr) break;
            const bool match = rule.wholeText ? std::strcmp(serial, rule.text) == 0
                                              : std::strstr(serial, rule.text) != nullptr;
            if (match) {
                s.modelType = row.type;
                s.zelbAttnCorrection = rule.zelbAttnCorrection;
            }
        }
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
        s.modelType = HXEXT_MODEL_NONE;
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
    s.rxSeqEntered = false;
    s.modelType = HXEXT_MODEL_NONE;
    s.connectFailed = false;
    if (const ModelRow* shown = ShownInVersionText()) {
        s.modelType = shown->type;
        s.zelbAttnCorrection = false;
    } else {
        IdentifyBySerialNumber(s, serialBuffer, serialBufferSize);
    }

    RuvOr::RuvOr_CreateForModel(&s.mpsHandle, CurrentModel());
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
    return dizevizi::ExceptionBarrier([&] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        return dizevizi::MpsInitialize(modelTypeOut, serialBuffer, serialBufferSize);
    });
}
