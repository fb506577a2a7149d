// The files every measuring command writes from its run record: CSV table,
// JSON record and HTML page, checked before the command runs and written
// all or none after it.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "record/record_writer.h"
#include "report/output_file.h"

namespace bench_tool {

// The paths the options name, followed by `more` (a plot, ...) and the
// recording.
std::vector<std::string> OutputPaths(const OutputOptions& files,
                                     const std::vector<std::string>& more = {});

// kExitOk, or kExitUsage with every problem of the paths printed on err
// ("dizevizi <command>: ..."). Paths found good make the run one whose
// record is written however it ends.
int CheckOutputs(const std::vector<std::string>& paths, const char* command, std::ostream& err);

// The CSV, JSON and HTML files the options ask for; `svg` goes into the
// page. The record is completed on the way (CompleteOutcome): a run stopped
// by a signal is "aborted", an "error" run names its error.
std::vector<OutputFile> RecordOutputs(const OutputOptions& files, const RunRecord& run,
                                      const nlohmann::json& record, const CsvTable& table,
                                      const std::string& svg = "");

// Writes the files ("-": to the results on standard output): kExitOk, or
// kExitFailure with the reason on err.
int WriteRecordOutputs(const std::vector<OutputFile>& files, const char* command,
                       std::ostream& err);

// The record of a command that measures nothing (info, compare), with the
// run completed as RecordOutputs does: written to `path` ("-": to the
// results on standard output), kExitOk or kExitFailure (the reason on err).
int WriteOwnRecord(const std::string& path, nlohmann::json record, const RunRecord& run,
                   const char* command, std::ostream& err);

// The exit status of a run that measured: a stop (kExitStopped), a failed
// call or write (kExitFailure), then the outcome (kExitMeasuredFail for a
// fail).
int ExitStatus(bool callFailed, int writeStatus, Outcome outcome);

// For a run that ended (failed or stopped) after its outputs were checked
// and before it wrote them: writes its record, outcome "error" (or
// "aborted"), the measurements it planned as not measured, the failure it
// noted. Returns the exit
// status: `status`, kExitStopped for a stop, kExitFailure when writing
// failed.
int WriteUnfinishedRecord(const OutputOptions& files, int status, std::ostream& err);

}  // namespace bench_tool
