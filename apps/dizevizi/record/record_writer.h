// The files of a run, in one shape for every command: a JSON document with
// the schema version, the run record, the measurements and the outcome
// (plus sections of the command's own, such as its steps), and CSV tables
// whose leading "#" lines hold the run record and whose rows each start
// with the run id, so that tables of several runs can be merged.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "record/measurement.h"
#include "record/run_record.h"

namespace bench_tool {

// {"schemaVersion", "run", "outcome", "measurements"}; the caller adds its
// own sections.
nlohmann::json RecordDocument(const RunRecord& run, const std::vector<Measurement>& measurements);

// The JSON text of a document, as written to a file.
std::string RecordJsonText(const nlohmann::json& document);

struct CsvTable {
    std::vector<std::string> columns;            // after "run_id"
    std::vector<std::vector<std::string>> rows;  // one cell per column
};

// "# field: value" lines of the run record, the header and the rows.
std::string RecordCsvText(const RunRecord& run, const CsvTable& table);

// The measurements as a table: name, port, segment, repeat, step, value,
// unit, limits, outcome, note.
CsvTable MeasurementTable(const std::vector<Measurement>& measurements);

// A number as CSV cells show it; an empty cell for none.
std::string CsvNumber(double value, int decimals);

}  // namespace bench_tool
