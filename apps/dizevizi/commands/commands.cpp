#include "commands/commands.h"

#include "cli/stop_signals.h"
#include "commands/record_outputs.h"
#include "record/message_lines.h"
#include "record/run_record.h"

namespace bench_tool {

int OpenStation(const StationOptions& options, int segment, Station& station, std::ostream& err) {
    const bool created = station.Create(options, segment, err) == 0;
    const bool detected = created && station.Detect(err) == 0;
    // The record of a run that ends here still names its station.
    if (RunRecord* run = RunUnderWay()) RecordStation(*run, station, options);
    return detected ? kExitOk : kExitFailure;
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

// The files of the command that measures.
const OutputOptions* FilesOf(const Options& options) {
    if (options.command == "sweep" || options.command == "sensitivity" ||
        options.command == "verify")
        return &options.sweep.files;
    if (options.command == "tx") return &options.tx.files;
    if (options.command == "cw") return &options.cw.files;
    return nullptr;
}

}  // namespace

int RunCommand(const Options& options, std::ostream& out, std::ostream& err) {
    SetRunIdentity(options.identity);
    MessageLines lines(err);
    std::ostream messages(&lines);
    int status = Dispatch(options, out, messages);
    // A run that ended before it wrote its record writes it now.
    if (const OutputOptions* files = FilesOf(options))
        status = WriteUnfinishedRecord(*files, status, messages);
    messages.flush();
    if (StopRequested() && status != kExitUsage) return kExitStopped;
    // Results of a replay that left its recording, or of a run whose
    // recording is incomplete, are no results.
    if (StationConversationFailed() && status != kExitUsage) return kExitFailure;
    return status;
}

}  // namespace bench_tool
