// Stand-in for the support library's named timers: each timer keeps a history
// of labelled durations (milliseconds, on the same clock as OsSleep) and can
// print a per-label table of count, total and mean.
#pragma once

#include <cstdint>

#include "vantor_export.h"

// Time-stamp record as the runtime's _ftime64_s fills it (16 bytes).
struct TimerTimeStamp {
    int64_t time;
    unsigned short millitm;
    short timezone;
    short dstflag;
    short reserved;
};
static_assert(sizeof(TimerTimeStamp) == 16, "time-stamp record is 16 bytes");

// Durations a timer's history keeps: the most recent ones, the oldest
// forgotten first. The report covers what is kept.
constexpr unsigned TIMER_HISTORY_LIMIT = 4096;

extern "C" {
// Creates (or finds) the timer `name`; its identifier goes to *id. 0 on success.
VANTOR_API int TIMER_CreateTimer(const char* name, int* id, int flags);
// Starts the labelled measurement `label` on timer `id`.
VANTOR_API int TIMER_StartTimer(int id, const char* label, int flags);
// Stops `label`, records its duration in the history (the oldest entry gives
// way when TIMER_HISTORY_LIMIT are kept) and writes it (ms) to *durationMs.
VANTOR_API int TIMER_StopTimer(int id, const char* label, double* durationMs, int flags);
// Forgets the history of timer `id`; the timer stays.
VANTOR_API int TIMER_ClearTimerHistory(int id);
// Prints the per-label table (count, total, mean) of every timer on standard
// output. The reporting window start..end is not consulted (callers pass zeros).
VANTOR_API int TIMER_ReportTimerDurations(TimerTimeStamp start, TimerTimeStamp end);

// Test and tool access to the history: number of durations recorded under
// `label` (all labels when null) and their total in milliseconds.
VANTOR_API int TIMER_HistoryCount(int id, const char* label);
VANTOR_API double TIMER_HistoryTotalMs(int id, const char* label);
// Number of timers created in this process.
VANTOR_API int TIMER_TimerCount(void);
}
