#include "commands/record_outputs.h"

#include "line/store_hook.h"
#include "report/html_report.h"

namespace bench_tool {

std::vector<std::string> OutputPaths(const OutputOptions& files,
                                     const std::vector<std::string>& more) {
    std::vector<std::string> paths;
    for (const std::string* f : {&files.csvFile, &files.jsonFile, &files.reportFile})
        if (!f->empty()) paths.push_back(*f);
    for (const std::string& f : more)
        if (!f.empty()) paths.push_back(f);
    return paths;
}

int CheckOutputs(const std::vector<std::string>& paths, const char* command, std::ostream& err) {
    const std::vector<std::string> problems = CheckOutputPaths(paths);
    for (const std::string& why : problems) err << "dizevizi " << command << ": " << why << "\n";
    return problems.empty() ? kExitOk : kExitUsage;
}

std::vector<OutputFile> RecordOutputs(const OutputOptions& files, const RunRecord& run,
                                      const nlohmann::json& record, const CsvTable& table,
                                      const std::string& svg) {
    std::vector<OutputFile> out;
    if (!files.csvFile.empty()) out.push_back({files.csvFile, RecordCsvText(run, table)});
    if (!files.jsonFile.empty()) out.push_back({files.jsonFile, RecordJsonText(record)});
    if (!files.reportFile.empty()) out.push_back({files.reportFile, RenderHtmlReport(record, svg)});
    if (!files.dbTarget.empty()) KeepRecordForStore(files.dbTarget, record);
    return out;
}

int WriteRecordOutputs(const std::vector<OutputFile>& files, const char* command,
                       std::ostream& err) {
    const std::string why = WriteOutputs(files);
    const int stored = StoreKeptRecord(command, err);
    if (why.empty()) return stored;
    err << "dizevizi " << command << ": " << why << "\n";
    return kExitFailure;
}

int ExitStatus(bool callFailed, int writeStatus, Outcome outcome) {
    if (callFailed || writeStatus != kExitOk) return kExitFailure;
    return outcome == Outcome::Pass ? kExitOk : kExitMeasuredFail;
}

}  // namespace bench_tool
