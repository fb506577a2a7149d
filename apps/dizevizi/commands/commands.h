// The subcommands. Each returns the tool's exit status and prints its
// results on out, errors (with the meaning of every code) on err.
#pragma once

#include <ostream>

#include "cli/options.h"

namespace bench_tool {

int RunInfo(const Options& options, std::ostream& out, std::ostream& err);
int RunSweep(const Options& options, std::ostream& out, std::ostream& err);
int RunSensitivity(const Options& options, std::ostream& out, std::ostream& err);
int RunVerify(const Options& options, std::ostream& out, std::ostream& err);
int RunTx(const Options& options, std::ostream& out, std::ostream& err);
int RunCw(const Options& options, std::ostream& out, std::ostream& err);
int RunCompare(const Options& options, std::ostream& out, std::ostream& err);

// Runs the command options.command names.
int RunCommand(const Options& options, std::ostream& out, std::ostream& err);

// Creates the station and detects its hardware: kExitOk, or kExitFailure
// with the failure reported on err.
int OpenStation(const StationOptions& options, int segment, Station& station, std::ostream& err);

}  // namespace bench_tool
