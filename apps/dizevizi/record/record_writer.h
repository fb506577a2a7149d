// The files of a run, in one shape for every command: a JSON document with
// the schema version, the run record, the measurements and the outcome
// (plus sections of the command's own, such as its steps), and CSV tables
// of one header row and rows that each start with the run id, which ties
// them to the JSON record and lets tables of several runs be merged.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "record/measurement.h"
#include "record/run_record.h"

namespace bench_tool {

// {"schemaVersion", "run", "outcome", "measurements"}, and "error" or
// "abortedBy" for a run that did not complete; the caller adds its own
// sections. The outcome: "fail" when a measurement fails (or there is
// none), "error" when one was not taken, else "pass".
nlohmann::json RecordDocument(const RunRecord& run, const std::vector<Measurement>& measurements);

// Brings a document in line with its run once the caller has set its
// outcome: the run as it stands, "aborted" for a stopped run, the "error"
// object of an "error" run (the failed call, or the tool's reason).
void CompleteOutcome(nlohmann::json& doc, const RunRecord& run);

// The JSON text of a document, as written to a file.
std::string RecordJsonText(const nlohmann::json& document);

struct CsvTable {
    std::vector<std::string> columns;            // after "run_id"
    std::vector<std::vector<std::string>> rows;  // one cell per column
};

// The header row ("run_id", then the columns) and the rows.
std::string RecordCsvText(const RunRecord& run, const CsvTable& table);

// The measurements as a table: name, port, segment, repeat, step, value,
// unit, limits, outcome, note.
CsvTable MeasurementTable(const std::vector<Measurement>& measurements);

// A number as CSV cells show it; an empty cell for none.
std::string CsvNumber(double value, int decimals);

}  // namespace bench_tool
