#include "cli/stop_signals.h"

#include <unistd.h>

#include <csignal>

namespace bench_tool {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

// Async-signal-safe: a flag, or _exit for a second signal.
extern "C" void OnStopSignal(int signal) {
    if (stopSignal != 0) _exit(kExitStopped);
    stopSignal = signal;
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls restart: the library's waits and the
    // tester's reads go on, and the request is seen at the next safe point.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() {
    return stopSignal != 0;
}

const char* StopSignalName() {
    if (stopSignal == SIGINT) return "SIGINT";
    if (stopSignal == SIGTERM) return "SIGTERM";
    return "";
}

}  // namespace bench_tool
