// HXEXT_Init and the tester handle's error text.
#include "DIzevIzi.h"
#include "duved.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "frame/library_timer.h"

using dizevizi::ExceptionBarrier;
using dizevizi::State;

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_Init(duvedHndl* tester) {
    return ExceptionBarrier([tester] {
        if (tester == nullptr) return HXEXT_ERROR_NO_TESTER;
        State().tester = tester;
        State().initialised = true;
        // A new handle may stand before a switch that is not in sequence mode.
        dizevizi::State().rxSeqEntered = false;
        // Nor need it stand where a run of receiver rounds left the switch.
        dizevizi::RoundsForget();
        dizevizi::EnsureTimerAndLogger();
        return HXEXT_SUCCESS;
    });
}

extern "C" DIZEVIZI_API char* DIZEVIZI_CALL HXEXT_GetDUvedHndlLastErrMsg(void) {
    // Before a handle is known the caller still gets a readable text.
    static char noHandleText[1] = {'\0'};
    return dizevizi::ExceptionBarrierOr<char*>(noHandleText, [] {
        duvedHndl* tester = State().tester;
        return tester != nullptr ? tester->lastErrorText : noHandleText;
    });
}
