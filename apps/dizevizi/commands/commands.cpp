/*
 * Runs the command named in the options and returns its exit status. RunCommand dispatches by
 * name, then replaces the result if the conversation with the station failed. OpenStation creates
 * the station before detecting its model and stops at the first failure.
 */
#include "commands/commands.h"

namespace bench_tool {

int OpenStation(const StationOptions& options, int segment, Station& station, std::ostream& err) {
    if (station.Create(options, segment, err) != 0) return kExitFailure;
    if (station.Detect(err) != 0) return kExitFailure;
    return kExitOk;
}

namespace {

int Dispatch(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.command == "info") return RunInfo(options, out, err);
    if (options.command == "sweep") return RunSweep(options, out, err);
    if (options.command == "sensitivity") return RunSensitivity(options, out, err);
    if (options.command == "verify") return RunVerify(options, out, err);
    if (options.command == "tx") return RunTx(options, out, err);
    if (options.command == "cw") return RunCw(options, out, err);
    if (options.command == "compare") return RunCompare(options, out, err);
    // Reached for an empty name as well as an unknown one.
    err << "dizevizi: no command given\n";
    return kExitUsage;
}

}  // namespace

int RunCommand(const Options& options, std::ostream& out, std::ostream& err) {
    // The conversation can fail at any point of the command, so it is judged afterwards: status 0
    // or 3 then becomes 1, while a usage error stays 2.
    const int status = Dispatch(options, out, err);
    // Results of a replay that left its recording, or of a run whose
    // recording is incomplete, are no results.
    if (StationConversationFailed() && status != kExitUsage) return kExitFailure;
    return status;
}

}  // namespace bench_tool
