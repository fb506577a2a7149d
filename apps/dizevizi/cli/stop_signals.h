// Ctrl-C and SIGTERM as a request to stop: the handler only notes the
// signal; the sweeps look at the request between their library calls, stop
// the instrument's sequence through the library and end the run, whose
// record is then written with outcome "aborted". A second signal ends the
// process at once.
#pragma once

namespace bench_tool {

// The exit status of a stopped run (as a shell reports a SIGINT).
constexpr int kExitStopped = 130;

// Installs the handler for SIGINT and SIGTERM.
void InstallStopSignals();

// True once a stop was asked for.
bool StopRequested();

// "SIGINT" or "SIGTERM" once a stop was asked for, else "".
const char* StopSignalName();

}  // namespace bench_tool
