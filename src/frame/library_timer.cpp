/*
 * Creates one timer and one logger on demand and times labelled phases with them. Their ids live
 * in the library state, where -1 means not created yet. The exported functions create the pair,
 * clear the timer's history or report it.
 */
#include "frame/library_timer.h"

#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "vantor_logger.h"
#include "vantor_timer.h"

namespace dizevizi {

void EnsureTimerAndLogger() {
    LibraryState& s = State();
    // The stored id makes repeated calls harmless: once it differs from -1, nothing is created
    // again.
    if (s.timerId == -1) TIMER_CreateTimer(kLibraryTimerName, &s.timerId, 0);
    if (s.loggerId == -1) LOGGER_CreateLogger(kLibraryTimerName, &s.loggerId, 0);
}

// EnsureTimerAndLogger must have run before, or the id passed on is still -1.
void PhaseTimerStart(const char* label) {
    TIMER_StartTimer(State().timerId, label, 0);
}

void PhaseTimerStop(const char* label) {
    LibraryState& s = State();
    // Use the label given at the start; lastTimerDuration keeps only the latest stop.
    TIMER_StopTimer(s.timerId, label, &s.lastTimerDuration, 0);
}

}  // namespace dizevizi

using dizevizi::ExceptionBarrier;
using dizevizi::State;

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_StartDIzevIziTimer(void) {
    return ExceptionBarrier([] {
        dizevizi::EnsureTimerAndLogger();
        return HXEXT_SUCCESS;
    });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_StopDIzevIziTimer(void) {
    return ExceptionBarrier([] {
        // Clears the history but keeps the timer and its id, so a later start creates no second
        // one.
        if (State().timerId != -1) TIMER_ClearTimerHistory(State().timerId);
        return HXEXT_SUCCESS;
    });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ReportTimerDurations(void) {
    return ExceptionBarrier([] {
        // Without a timer there is nothing to report, and the call still succeeds.
        if (State().timerId != -1) {
            // The reporting window is never filled in: both records stay zero.
            const TimerTimeStamp start{};
            const TimerTimeStamp end{};
            TIMER_ReportTimerDurations(start, end);
        }
        return HXEXT_SUCCESS;
    });
}
