// HXEXT_Release: the library lets go of a tester handle its owner is about
// to free, so that no later call reaches freed memory.
#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "switch/ruvor_flat.h"

using dizevizi::ExceptionBarrier;
using dizevizi::LibraryState;
using dizevizi::State;

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_Release(duvedHndl* tester) {
    return ExceptionBarrier([tester] {
        if (tester == nullptr) return HXEXT_ERROR_NO_TESTER;
        LibraryState& s = State();
        bool held = false;
        // The driver keeps the handle it was connected with, which need not
        // be the one HXEXT_Init was given last.
        if (RuvOr::RuvOr_ReleaseTester(tester)) {
            s.mpsHandle = 0;
            s.modelType = HXEXT_MODEL_NONE;
            s.zelbAttnCorrection = false;
            s.connectFailed = false;
            s.rxSeqEntered = false;
            s.txSeqEntered = false;
            held = true;
        }
        if (s.tester == tester) {
            s.tester = nullptr;
            s.initialised = false;
            // A capture armed on the handle cannot be finished without it.
            s.txCaptureActive = false;
            s.txSeqEntered = false;
            s.rxSeqEntered = false;
            held = true;
        }
        // A run of receiver rounds cannot go on without its handle.
        if (held) dizevizi::RoundsForget();
        return held ? HXEXT_SUCCESS : HXEXT_ERROR_NO_TESTER;
    });
}
