/*
 * Reports the versions of the library, switch layer and tester, then the model and serial of the
 * detected station, on out and optionally as a JSON record. RunInfo creates the station and
 * detects its hardware in two steps, so the versions are printed even if detection fails.
 * WriteInfoRecord ends the run and writes the record, also for a failed creation or detection,
 * with outcome "error".
 */
#include <cstring>
#include <sstream>
#include <string>

#include "DIzevIzi.h"
#include "commands/commands.h"
#include "commands/record_outputs.h"
#include "duved.h"
#include "record/run_record.h"
#include "report/text_format.h"

namespace bench_tool {

namespace {

// The first line of a text, without its line break.
std::string FirstLine(const char* text, size_t size) {
    // strnlen keeps the read inside the buffer even without a terminator. A text with no line
    // break is returned whole.
    std::string s(text, strnlen(text, size));
    return s.substr(0, s.find('\n'));
}

// The record of what info reported: the versions and the station are in
// its run, the lines it printed in "info".
int WriteInfoRecord(const Options& options, RunRecord& run, const nlohmann::json& info, bool ok,
                    std::ostream& err) {
    FinishRun(run);
    nlohmann::json record = {{"schemaVersion", kRecordSchemaVersion},
                             {"outcome", ok ? "pass" : "error"},
                             {"info", info}};
    return WriteOwnRecord(options.info.jsonFile, record, run, "info", err);
}

}  // namespace

int RunInfo(const Options& options, std::ostream& out, std::ostream& err) {
    RunRecord& run = StartRun("info", options.commandLine);
    const bool recorded = !options.info.jsonFile.empty();
    if (recorded && CheckOutputs({options.info.jsonFile}, "info", err) != kExitOk)
        return kExitUsage;
    Station station;
    if (station.Create(options.station, 0, err) != 0) {
        // The info object is empty because nothing was queried yet; the command returns failure
        // whether or not this write succeeds.
        if (recorded) WriteInfoRecord(options, run, nlohmann::json::object(), false, err);
        return kExitFailure;
    }

    char version[256] = {0};
    HXEXT_GetVersion(version, static_cast<int>(sizeof version));
    // The version text carries the library on its first line and the switch layer on its second. A
    // missing line leaves its string empty.
    std::istringstream lines(std::string(version, strnlen(version, sizeof version)));
    std::string library, switchLayer;
    std::getline(lines, library);
    std::getline(lines, switchLayer);
    char tester[1000] = {0};
    duvedVersion(tester, static_cast<int>(sizeof tester));
    out << "library:      " << library << "\n"
        << "switch layer: " << switchLayer << "\n"
        << "tester:       " << FirstLine(tester, sizeof tester) << "\n";

    // The result is not acted on until model and serial have been printed, so those lines appear
    // either way.
    int rc = station.Detect(err);
    out << TextFormat("model:        %s (model type %d)\n", ModelTypeName(station.modelType()),
                      station.modelType())
        << "serial:       " << (station.serial().empty() ? "-" : station.serial()) << "\n";
    if (!recorded) return rc == 0 ? kExitOk : kExitFailure;
    // Must follow Detect, so that the run describes the station as detection left it.
    RecordStation(run, station, options.station);
    const nlohmann::json info = {{"library", library},
                                 {"switchLayer", switchLayer},
                                 {"tester", FirstLine(tester, sizeof tester)},
                                 {"modelType", station.modelType()},
                                 {"modelName", ModelTypeName(station.modelType())},
                                 {"serial", station.serial()}};
    const int written = WriteInfoRecord(options, run, info, rc == 0, err);
    // A failed detection decides the status even if the record was written well.
    return rc == 0 ? written : kExitFailure;
}

}  // namespace bench_tool
