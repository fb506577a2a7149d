/*
 * Holds one record between the moment its writer builds it and the moment it is delivered. Keeping
 * a record copies it and merges the identity in at once, so the identity must be set first; the
 * sink is looked up at delivery. A second record kept before delivery replaces the first. The
 * state is shared by the whole process and has no lock.
 */
#include "line/store_hook.h"

#include "cli/options.h"
#include "store/spool.h"

namespace bench_tool {

namespace {

struct Kept {
    std::string target;
    nlohmann::json record;
    bool pending = false;
};

Kept kept;
RecordSink sink;
nlohmann::json identity = nlohmann::json::object();

// Null, "", [] and {} count as missing, so the identity may fill them; 0 and false are values and
// stay.
bool Missing(const nlohmann::json& run, const std::string& key) {
    if (!run.contains(key)) return true;
    const nlohmann::json& v = run[key];
    return v.is_null() || (v.is_string() && v.get<std::string>().empty()) ||
           ((v.is_array() || v.is_object()) && v.empty());
}

}  // namespace

std::string LineStoreAbsent() {
    return std::string();
}

nlohmann::json StoredRun(const nlohmann::json& run) {
    nlohmann::json stored = run;
    for (auto it = identity.begin(); it != identity.end(); ++it)
        if (it.key() == "id" || Missing(stored, it.key())) stored[it.key()] = it.value();
    return stored;
}

void KeepRecordForStore(const std::string& target, const nlohmann::json& record) {
    kept.target = target;
    kept.record = record;
    kept.pending = true;
    if (kept.record.contains("run") && kept.record["run"].is_object())
        kept.record["run"] = StoredRun(kept.record["run"]);
}

int StoreKeptRecord(const char* command, std::ostream& err) {
    if (!kept.pending) return kExitOk;
    // Cleared before delivery, so a second call after a failure returns kExitOk without trying
    // again.
    kept.pending = false;
    if (sink) return sink(kept.record, err);
    std::string note, why;
    if (!line::DeliverRecord(kept.target, line::DefaultSpoolFolder(), kept.record, note, why)) {
        err << "dizevizi " << command << ": the record is not stored: " << why << "\n";
        return kExitFailure;
    }
    // A note comes with a successful delivery: it goes to err, yet the status stays kExitOk.
    if (!note.empty()) err << "dizevizi " << command << ": " << note << "\n";
    return kExitOk;
}

void SetRecordSink(RecordSink s) {
    sink = std::move(s);
}

void SetRecordIdentity(const nlohmann::json& runFields) {
    identity = runFields.is_object() ? runFields : nlohmann::json::object();
}

std::string RecordStationId(const std::string& commandLineStationId) {
    // The record's own field wins over the identity's (KeepRecordForStore).
    if (!commandLineStationId.empty()) return commandLineStationId;
    return identity.value("stationId", "");
}

}  // namespace bench_tool
