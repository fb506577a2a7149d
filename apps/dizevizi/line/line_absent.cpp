// The tool built without the line's results store (a cross build has no
// SQLite or PostgreSQL client): "dizevizi line", --db, --offsets-file and
// --population-db are refused as wrong for this build; every other command
// works as before.
#include <ostream>

#include "cli/options.h"
#include "line/line_command.h"
#include "line/offsets_file.h"
#include "line/population_store.h"
#include "line/store_hook.h"

namespace bench_tool {

namespace {

constexpr const char* kAbsent = "the line's results store is not part of this build";

bool recordKept = false;

}  // namespace

std::string LineStoreAbsent() {
    return kAbsent;
}

int RunLine(int, const char* const*, std::ostream&, std::ostream& err) {
    err << "dizevizi line: " << kAbsent << "\n";
    return kExitUsage;
}

void KeepRecordForStore(const std::string&, const nlohmann::json&) {
    recordKept = true;
}

int StoreKeptRecord(const char* command, std::ostream& err) {
    if (!recordKept) return kExitOk;
    recordKept = false;
    err << "dizevizi " << command << ": --db: " << kAbsent << "\n";
    return kExitUsage;
}

void SetRecordSink(RecordSink) {}

void SetRecordIdentity(const nlohmann::json&) {}

std::string RecordStationId(const std::string& commandLineStationId) {
    return commandLineStationId;
}

int ReadStorePopulation(const std::string&, const RunRecord&, size_t,
                        std::vector<PopulationEntry>& entries, nlohmann::json&, std::string& why) {
    entries.clear();
    why = kAbsent;
    return kExitUsage;
}

int ApplyOffsetsFile(const std::string&, const std::string&, Station&, std::ostream& err) {
    err << "dizevizi: --offsets-file: " << kAbsent << "\n";
    return kExitUsage;
}

}  // namespace bench_tool
