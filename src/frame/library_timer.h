// The library's own timer and logger "DIZEVIZI", and the timing of the
// procedures' phases on it.
#pragma once

namespace dizevizi {

// Name under which the library registers its timer and its logger.
constexpr const char* kLibraryTimerName = "DIZEVIZI";

// Creates the timer and the logger if their identifiers are still -1.
void EnsureTimerAndLogger();

// Start and stop of a timed phase: TIMER_StartTimer / TIMER_StopTimer on the
// library's timer with `label`; the stop writes the duration into
// lastTimerDuration. Called whether or not the timer exists (id -1: the
// timer refuses and nothing is measured).
void PhaseTimerStart(const char* label);
void PhaseTimerStop(const char* label);

// Runs `phase` between PhaseTimerStart and PhaseTimerStop of `label`.
template <class Phase>
void TimedPhase(const char* label, Phase&& phase) {
    PhaseTimerStart(label);
    phase();
    PhaseTimerStop(label);
}

}  // namespace dizevizi
