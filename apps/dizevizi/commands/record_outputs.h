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

// The paths the options name, followed by `more` (a plot, ...).
std::vector<std::string> OutputPaths(const OutputOptions& files,
                                     const std::vector<std::string>& more = {});

// kExitOk, or kExitUsage with every problem of the paths printed on err
// ("dizevizi <command>: ...").
int CheckOutputs(const std::vector<std::string>& paths, const char* command, std::ostream& err);

// The CSV, JSON and HTML files the options ask for; `svg` goes into the page.
std::vector<OutputFile> RecordOutputs(const OutputOptions& files, const RunRecord& run,
                                      const nlohmann::json& record, const CsvTable& table,
                                      const std::string& svg = "");

// Writes the files: kExitOk, or kExitFailure with the reason on err.
int WriteRecordOutputs(const std::vector<OutputFile>& files, const char* command,
                       std::ostream& err);

// The exit status of a run that measured: a failed call or write first
// (kExitFailure), then the outcome (kExitMeasuredFail for a fail).
int ExitStatus(bool callFailed, int writeStatus, Outcome outcome);

}  // namespace bench_tool
