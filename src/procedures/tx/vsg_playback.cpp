// Loading, playing and stopping a multi-segment VSG waveform through the
// switch driver. A refusal of the driver becomes 13; its own code and message
// stay readable through the switch's error state.
#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "procedures/rx/sweep_steps.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {
namespace {

using namespace RuvOr;

// The checks before the wave and segment operations: initialised, VSG port on.
int VsgReady() {
    const LibraryState& st = State();
    if (!st.initialised) return HXEXT_ERROR_NOT_INITIALISED;
    if (VsgPort(*st.tester).port == HXV_PORT_OFF) return HXEXT_ERROR_VSG_PORT_OFF;
    return HXEXT_SUCCESS;
}

int SwitchResult(int rc) {
    return rc != 0 ? HXEXT_ERROR_VSG_WAVE : HXEXT_SUCCESS;
}

int LoadWave(char* waveFileName, char* commandFileName) {
    const int ready = VsgReady();
    if (ready != HXEXT_SUCCESS) return ready;
    if (waveFileName == nullptr) return HXEXT_ERROR_NO_BUFFER;
    return SwitchResult(RuvOr_VsgWaveLoad(State().mpsHandle, waveFileName, commandFileName));
}

int PlaySegment(unsigned segment, int count) {
    const int ready = VsgReady();
    if (ready != HXEXT_SUCCESS) return ready;
    return SwitchResult(RuvOr_VsgSegmentPlay(State().mpsHandle, segment, count));
}

int StopSegment() {
    if (!State().initialised) return HXEXT_ERROR_NOT_INITIALISED;
    return SwitchResult(RuvOr_VsgSegmentStop(State().mpsHandle));
}

}  // namespace
}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_LoadMultiSegmentWaveFile(char* waveFileName,
                                                                         char* commandFileName) {
    return dizevizi::ExceptionBarrier([&] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        return dizevizi::LoadWave(waveFileName, commandFileName);
    });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_VsgSingleSegmentPlay(unsigned segment, int count) {
    return dizevizi::ExceptionBarrier([&] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        return dizevizi::PlaySegment(segment, count);
    });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_VsgSingleSegmentStop(void) {
    return dizevizi::ExceptionBarrier([] {
        if (const int refused = dizevizi::RoundsRefusal()) return refused;
        return dizevizi::StopSegment();
    });
}
