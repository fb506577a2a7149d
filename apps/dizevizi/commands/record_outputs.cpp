/*
 * Checks a run's output paths, builds its files and writes them, and derives the exit status. A
 * command calls CheckOutputs first, then RecordOutputs and WriteRecordOutputs; two file-wide flags
 * remember how far it got. WriteUnfinishedRecord reads those flags to write a substitute record
 * for a run that failed or was stopped in between.
 */
#include "commands/record_outputs.h"

#include "cli/results_console.h"
#include "cli/stop_signals.h"
#include "line/store_hook.h"
#include "report/html_report.h"

namespace bench_tool {

namespace {

// Of the run under way: its output paths were found good, its files were
// written (or their writing failed).
bool outputsChecked = false;
bool recordWritten = false;

// The record as it stands when written: a stop asked for marks it aborted.
RunRecord AsWritten(const RunRecord& run) {
    // Works on a copy, so the caller's run is not marked as aborted.
    RunRecord written = run;
    if (StopRequested()) written.abortedBy = StopSignalName();
    return written;
}

}  // namespace

std::vector<std::string> OutputPaths(const OutputOptions& files,
                                     const std::vector<std::string>& more) {
    std::vector<std::string> paths;
    for (const std::string* f : {&files.csvFile, &files.jsonFile, &files.reportFile})
        if (!f->empty()) paths.push_back(*f);
    for (const std::string& f : more)
        if (!f.empty()) paths.push_back(f);
    // The recording streams as the run goes: no other output may take its name.
    if (!files.recordFile.empty()) paths.push_back(files.recordFile);
    return paths;
}

int CheckOutputs(const std::vector<std::string>& paths, const char* command, std::ostream& err) {
    const std::vector<std::string> problems = CheckOutputPaths(paths);
    for (const std::string& why : problems) err << "dizevizi " << command << ": " << why << "\n";
    // Both flags are set anew on each call, so nothing carries over from an earlier run.
    outputsChecked = problems.empty();
    recordWritten = false;
    return problems.empty() ? kExitOk : kExitUsage;
}

std::vector<OutputFile> RecordOutputs(const OutputOptions& files, const RunRecord& run,
                                      const nlohmann::json& record, const CsvTable& table,
                                      const std::string& svg) {
    const RunRecord written = AsWritten(run);
    nlohmann::json doc = record;
    CompleteOutcome(doc, written);
    std::vector<OutputFile> out;
    if (!files.csvFile.empty()) out.push_back({files.csvFile, RecordCsvText(written, table)});
    if (!files.jsonFile.empty()) out.push_back({files.jsonFile, RecordJsonText(doc)});
    if (!files.reportFile.empty()) out.push_back({files.reportFile, RenderHtmlReport(doc, svg)});
    // Only hands the record over; WriteRecordOutputs stores it, so this function has to run first.
    if (!files.dbTarget.empty()) KeepRecordForStore(files.dbTarget, doc);
    return out;
}

int WriteRecordOutputs(const std::vector<OutputFile>& files, const char* command,
                       std::ostream& err) {
    // Set before the attempt, so a failed write is not tried again by WriteUnfinishedRecord.
    recordWritten = true;
    const std::string why = WriteOutputs(files, ResultsStream());
    // The store is tried even if the files failed, but the files' error then decides the status.
    const int stored = StoreKeptRecord(command, err);
    if (why.empty()) return stored;
    err << "dizevizi " << command << ": " << why << "\n";
    return kExitFailure;
}

int WriteOwnRecord(const std::string& path, nlohmann::json record, const RunRecord& run,
                   const char* command, std::ostream& err) {
    CompleteOutcome(record, AsWritten(run));
    const std::string why = WriteOutputs({{path, RecordJsonText(record)}}, ResultsStream());
    if (why.empty()) return kExitOk;
    err << "dizevizi " << command << ": " << why << "\n";
    return kExitFailure;
}

// The order is the precedence: a stop hides a failure, and a failure hides the outcome. Any
// outcome other than Pass counts as a measured fail.
int ExitStatus(bool callFailed, int writeStatus, Outcome outcome) {
    if (StopRequested()) return kExitStopped;
    if (callFailed || writeStatus != kExitOk) return kExitFailure;
    return outcome == Outcome::Pass ? kExitOk : kExitMeasuredFail;
}

int WriteUnfinishedRecord(const OutputOptions& files, int status, std::ostream& err) {
    RunRecord* run = RunUnderWay();
    const bool ended = status == kExitFailure || StopRequested();
    // Nothing is written after a usage error or a normal end, without checked paths, or once a
    // write was attempted; the status passes through unchanged.
    if (run == nullptr || !outputsChecked || recordWritten || !ended) return status;
    if (!run->finished) FinishRun(*run);
    // The record lists every planned measurement as not measured; values taken before the end are
    // not included.
    std::vector<Measurement> missing;
    for (const Measurement& m : run->planned)
        missing.push_back(NotMeasured(m, "the run ended before this was measured"));
    nlohmann::json record = RecordDocument(*run, missing);
    record["outcome"] = "error";
    const int written = WriteRecordOutputs(
        RecordOutputs(files, *run, record, MeasurementTable(missing)), run->command.c_str(), err);
    // Asked again because a stop may arrive during the write; it outranks a failed write.
    if (StopRequested()) return kExitStopped;
    return written != kExitOk ? written : status;
}

}  // namespace bench_tool
