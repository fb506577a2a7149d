// The debug switches: read by the next procedure that looks at them.
#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"

using dizevizi::ExceptionBarrier;
using dizevizi::State;

// Stores the number as given, without reducing it to 0 or 1.
extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_DBG_EnableVsaSequenceInVsgSequence(int enable) {
    return ExceptionBarrier([enable] {
        State().dbgVsaSeqInVsgSeq = enable;
        return HXEXT_SUCCESS;
    });
}

// Takes no argument and only switches on; calling it again changes nothing, and the flag holds
// until the library state is reset.
extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_DBG_EnableLoopbackTest(void) {
    return ExceptionBarrier([] {
        State().dbgLoopback = true;
        return HXEXT_SUCCESS;
    });
}

// Non-zero values of keep count as on, so 2 and -1 both store true.
extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_DBG_KeepVsaVsgInSequenceMode(int keep) {
    return ExceptionBarrier([keep] {
        State().keepSeqMode = keep != 0;
        return HXEXT_SUCCESS;
    });
}
