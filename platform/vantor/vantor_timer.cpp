#include "vantor_timer.h"

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "locale_free_format.h"
#include "os_clock.h"

namespace {

struct Timer {
    std::string name;
    std::map<std::string, uint64_t> running;             // label -> start, ms
    std::deque<std::pair<std::string, double>> history;  // the most recent entries
};

std::vector<Timer>& Timers() {
    static std::vector<Timer> timers;
    return timers;
}

// The pointer leads into the vector, and creating another timer may move the elements, so it must
// not be kept beyond the current call.
Timer* Find(int id) {
    if (id < 0 || static_cast<size_t>(id) >= Timers().size()) return nullptr;
    return &Timers()[static_cast<size_t>(id)];
}

}  // namespace

extern "C" {

int TIMER_CreateTimer(const char* name, int* id, int) {
    if (name == nullptr || id == nullptr) return -1;
    auto& timers = Timers();
    for (size_t i = 0; i < timers.size(); ++i) {
        if (timers[i].name == name) {
            *id = static_cast<int>(i);
            return 0;
        }
    }
    timers.push_back(Timer{name, {}, {}});
    *id = static_cast<int>(timers.size() - 1);
    return 0;
}

int TIMER_StartTimer(int id, const char* label, int) {
    Timer* t = Find(id);
    if (t == nullptr || label == nullptr) return -1;
    // Starting a label that is already running overwrites its start, so the duration counts from
    // the latest start.
    t->running[label] = OsMonotonicMs();
    return 0;
}

int TIMER_StopTimer(int id, const char* label, double* durationMs, int) {
    Timer* t = Find(id);
    if (t == nullptr || label == nullptr) return -1;
    auto it = t->running.find(label);
    // A stop without a matching start records nothing and leaves *durationMs untouched.
    if (it == t->running.end()) return -1;
    // A start taken on another clock (virtual clock switched in between)
    // would otherwise wrap around to an enormous duration.
    const uint64_t now = OsMonotonicMs();
    double ms = now >= it->second ? static_cast<double>(now - it->second) : 0.0;
    t->running.erase(it);
    // A station runs for months: only the most recent durations are kept.
    if (t->history.size() >= TIMER_HISTORY_LIMIT) t->history.pop_front();
    t->history.emplace_back(label, ms);
    if (durationMs != nullptr) *durationMs = ms;
    return 0;
}

int TIMER_ClearTimerHistory(int id) {
    Timer* t = Find(id);
    if (t == nullptr) return -1;
    t->history.clear();
    // Measurements in progress are dropped too: stopping one of them afterwards returns -1.
    t->running.clear();
    return 0;
}

int TIMER_ReportTimerDurations(TimerTimeStamp, TimerTimeStamp) {
    for (const Timer& t : Timers()) {
        std::map<std::string, std::pair<int, double>> perLabel;
        std::vector<std::string> order;
        for (const auto& entry : t.history) {
            auto& slot = perLabel[entry.first];
            if (slot.first == 0) order.push_back(entry.first);
            slot.first += 1;
            slot.second += entry.second;
        }
        std::printf("Timer %s\n", t.name.c_str());
        std::printf("%-48s %8s %12s %12s\n", "label", "count", "total ms", "mean ms");
        for (const std::string& label : order) {
            const auto& slot = perLabel[label];
            char numbers[96];
            locale_free::Snprintf(numbers, sizeof numbers, "%8d %12.1f %12.2f", slot.first,
                                  slot.second, slot.second / slot.first);
            std::printf("%-48s %s\n", label.c_str(), numbers);
        }
    }
    return 0;
}

int TIMER_HistoryCount(int id, const char* label) {
    Timer* t = Find(id);
    if (t == nullptr) return 0;
    int n = 0;
    for (const auto& entry : t->history)
        if (label == nullptr || entry.first == label) ++n;
    return n;
}

double TIMER_HistoryTotalMs(int id, const char* label) {
    Timer* t = Find(id);
    if (t == nullptr) return 0.0;
    double total = 0.0;
    for (const auto& entry : t->history)
        if (label == nullptr || entry.first == label) total += entry.second;
    return total;
}

int TIMER_TimerCount(void) {
    return static_cast<int>(Timers().size());
}
}
