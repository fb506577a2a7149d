// HXEXT_GetVersion: the library's version line followed by the switch
// layer's.
#include <cstdio>

#include "DIzevIzi.h"
#include "driver_base/CRuvOr.h"
#include "frame/exception_barrier.h"

namespace {
constexpr const char* kVersionMain = DIZEVIZI_VERSION_STRING;
constexpr const char* kVersionBuild = "2 (2010-06-18)\n";
constexpr int kSwitchVersionSize = 2048;
}  // namespace

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_GetVersion(char* buffer, int bufferSize) {
    return dizevizi::ExceptionBarrier([buffer, bufferSize] {
        if (buffer == nullptr || bufferSize <= 0) return HXEXT_ERROR_NO_BUFFER;
        char switchVersion[kSwitchVersionSize] = {};
        RuvOr::RuvOr_VersionGet(switchVersion, kSwitchVersionSize);
        const int needed =
            std::snprintf(buffer, static_cast<size_t>(bufferSize), "DIzevIzi: %s.%s%s",
                          kVersionMain, kVersionBuild, switchVersion);
        // A cut text is still terminated, but the caller did not get the version.
        if (needed < 0 || needed >= bufferSize) return HXEXT_ERROR_NO_BUFFER;
        return HXEXT_SUCCESS;
    });
}
