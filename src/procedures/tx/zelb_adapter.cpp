// The Zelb adapter's serial number, port attenuation and debug output.
#include <cmath>
#include <cstring>
#include <limits>

#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "frame/model_limits.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {
namespace {

using namespace RuvOr;

// The checks shared by the adapter's functions that need the adapter itself.
int ZelbReady() {
    if (!State().initialised) return HXEXT_ERROR_NOT_INITIALISED;
    if (State().tester == nullptr) return HXEXT_ERROR_NO_TESTER;
    if (!CurrentModel().does.zelbAdapter) return HXEXT_ERROR_NOT_ZELB;
    return HXEXT_SUCCESS;
}

// A buffer too small gets the serial cut and terminated, and 1.
int GetSerialNumber(char* buffer, int bufferSize) {
    const int ready = ZelbReady();
    if (ready != HXEXT_SUCCESS) return ready;
    if (buffer == nullptr || bufferSize <= 0) return HXEXT_ERROR_NO_BUFFER;
    const char* serial = State().serialNumber;
    const size_t capacity = sizeof State().serialNumber - 1;
    const void* end = std::memchr(serial, '\0', capacity);
    const size_t length = end != nullptr ? static_cast<const char*>(end) - serial : capacity;
    const size_t room = static_cast<size_t>(bufferSize) - 1;
    const size_t copied = length < room ? length : room;
    std::memcpy(buffer, serial, copied);
    buffer[copied] = '\0';
    return copied < length ? HXEXT_ERROR_NO_BUFFER : HXEXT_SUCCESS;
}

int SetAtta(int port, double attenuationDb, double* gainErrorDb) {
    const int ready = ZelbReady();
    if (ready != HXEXT_SUCCESS) return ready;
    if (gainErrorDb == nullptr) return HXEXT_ERROR_NO_BUFFER;
    // A gain error that was not measured reads as no number, never as the
    // one of an earlier call.
    *gainErrorDb = std::numeric_limits<double>::quiet_NaN();
    // Nothing is sent for an attenuation that is no number.
    if (!std::isfinite(attenuationDb)) return HXEXT_ERROR_UNPLAYABLE;
    const int h = State().mpsHandle;
    if (RuvOr_GainSet(h, port, -attenuationDb) != 0) return HXEXT_ERROR_NOT_ZELB;
    double gainError = 0.0;
    if (RuvOr_GainErrorGet(h, port, &gainError) != 0) return HXEXT_ERROR_NOT_ZELB;
    *gainErrorDb = gainError;
    return HXEXT_SUCCESS;
}

int PrintDebug(bool enable) {
    if (!State().initialised) return HXEXT_ERROR_NOT_INITIALISED;
    State().tester->ZelbPrintDebug(enable);
    return HXEXT_SUCCESS;
}

}  // namespace
}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ZelbGetSerialNumber(char* buffer, int bufferSize) {
    return dizevizi::ExceptionBarrier([&] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        return dizevizi::GetSerialNumber(buffer, bufferSize);
    });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ZelbSetAtta(int port, double attenuationDb,
                                                            double* gainErrorDb) {
    return dizevizi::ExceptionBarrier([&] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        return dizevizi::SetAtta(port, attenuationDb, gainErrorDb);
    });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ZelbPrintDebug(bool enable) {
    return dizevizi::ExceptionBarrier([&] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        return dizevizi::PrintDebug(enable);
    });
}
