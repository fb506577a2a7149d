#include "cli/stop_signals.h"

#ifdef _WIN32
#include <cstdlib>
#else
#include <unistd.h>
#endif

#include <csignal>

namespace bench_tool {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

#ifdef _WIN32
// Async-signal-safe: a flag, or _Exit for a second signal. The runtime
// puts the default action back before the handler runs, so the handler
// installs itself again for the second signal.
extern "C" void OnStopSignal(int signal) {
    if (stopSignal != 0) std::_Exit(kExitStopped);
    stopSignal = signal;
    std::signal(signal, OnStopSignal);
}
#else
// Async-signal-safe: a flag, or _exit for a second signal.
extern "C" void OnStopSignal(int signal) {
    if (stopSignal != 0) _exit(kExitStopped);
    stopSignal = signal;
}
#endif

}  // namespace

void InstallStopSignals() {
#ifdef _WIN32
    // Ctrl-C arrives as SIGINT; SIGTERM only when raised in the process.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
#else
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls restart: the library's waits and the
    // tester's reads go on, and the request is seen at the next safe point.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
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
