// Where a command's record goes to the line's results store (--db): the
// record writers hand the record over when they build the files and the
// store write follows the files. `dizevizi line simulate` puts a sink in
// place of the store (to write its records in batches) and adds the line's
// identity (station, DUTs, product) to records that lack it.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace bench_tool {

// "" when this build has the line's results store, else why not: --db and
// --offsets-file are refused with it before anything runs.
std::string LineStoreAbsent();

// The record's "run" as the store gets it: with the identity set below.
nlohmann::json StoredRun(const nlohmann::json& run);

// Takes the record to write to `target` when the files are written.
void KeepRecordForStore(const std::string& target, const nlohmann::json& record);

// Writes the record kept (if any) to its store, or keeps it in the spool
// when a server is out of reach: kExitOk, or kExitFailure with the reason
// on err ("dizevizi <command>: ...").
int StoreKeptRecord(const char* command, std::ostream& err);

// A sink in place of the store: it gets every record (with the identity
// added) and returns kExitOk or kExitFailure. Empty: the store.
using RecordSink = std::function<int(const nlohmann::json& record, std::ostream& err)>;
void SetRecordSink(RecordSink sink);

// Fields of "run" added to every record that has none of its own
// ("stationId", "dut", "meta", "operator"); an "id" replaces the run's.
void SetRecordIdentity(const nlohmann::json& runFields);

// The station a run's record is written under (for --offsets-file): the
// command line's --station-id, else the identity set above, else none.
std::string RecordStationId(const std::string& commandLineStationId);

}  // namespace bench_tool
