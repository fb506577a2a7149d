/*
 * Turns a run record and its measurements into the text of a JSON document or a CSV table. Both
 * forms take the run from RunJson, so they carry the same run fields. For CSV, MeasurementTable
 * makes plain cells first; RecordCsvText then writes the run as comment lines, puts the run id
 * before each row and does the quoting.
 */
#include "record/record_writer.h"

#include "report/text_format.h"

namespace bench_tool {

namespace {

// A cell quoted when it holds a separator, a quote or a line break.
std::string CsvCell(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    // Doubling keeps an inner quote from ending the cell: a"b becomes "a""b".
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// One "# a.b: value" line per leaf of the record, line breaks of values
// shown as "; " so that every field keeps to its line.
void CommentLines(const nlohmann::json& j, const std::string& prefix, std::string& out) {
    // An empty object counts as a leaf and prints as {}, so its name still appears.
    if (j.is_object() && !j.empty()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            CommentLines(it.value(), prefix.empty() ? it.key() : prefix + "." + it.key(), out);
        return;
    }
    std::string value = j.is_string() ? j.get<std::string>() : j.dump();
    std::string flat;
    for (char c : value) {
        // Dropping the carriage return makes a CR LF pair yield one "; " instead of two breaks.
        if (c == '\r') continue;
        flat += c == '\n' ? std::string("; ") : std::string(1, c);
    }
    out += "# " + prefix + ": " + flat + "\n";
}

// An absent value gives an empty cell, which stays distinct from a measured 0.000.
std::string OptionalCell(const std::optional<double>& v) {
    return v ? CsvNumber(*v, 3) : std::string();
}

}  // namespace

nlohmann::json RecordDocument(const RunRecord& run, const std::vector<Measurement>& measurements) {
    nlohmann::json doc;
    doc["schemaVersion"] = kRecordSchemaVersion;
    doc["run"] = RunJson(run);
    doc["outcome"] = OutcomeText(RunOutcome(measurements));
    nlohmann::json list = nlohmann::json::array();
    for (const Measurement& m : measurements) list.push_back(MeasurementJson(m));
    doc["measurements"] = list;
    return doc;
}

std::string RecordJsonText(const nlohmann::json& document) {
    return document.dump(2) + "\n";
}

std::string RecordCsvText(const RunRecord& run, const CsvTable& table) {
    std::string out;
    // The nesting here sets the dotted names, such as "# run.id: ...".
    nlohmann::json head = {{"schemaVersion", kRecordSchemaVersion}, {"run", RunJson(run)}};
    CommentLines(head, "", out);
    out += "run_id";
    for (const std::string& c : table.columns) out += "," + CsvCell(c);
    out += "\n";
    for (const std::vector<std::string>& row : table.rows) {
        out += CsvCell(run.runId);
        for (const std::string& cell : row) out += "," + CsvCell(cell);
        out += "\n";
    }
    return out;
}

CsvTable MeasurementTable(const std::vector<Measurement>& measurements) {
    CsvTable t;
    // The cells of each row below follow this order; a column added here needs its cell at the
    // same place. Extra fields of a measurement are not part of the table.
    t.columns = {"name", "port",      "segment",    "repeat",  "step", "value",
                 "unit", "low_limit", "high_limit", "outcome", "note"};
    for (const Measurement& m : measurements)
        t.rows.push_back({m.name, m.port > 0 ? std::to_string(m.port) : "",
                          m.segment >= 0 ? std::to_string(m.segment) : "", std::to_string(m.repeat),
                          m.step > 0 ? std::to_string(m.step) : "", OptionalCell(m.value), m.unit,
                          OptionalCell(m.limits.low), OptionalCell(m.limits.high),
                          OutcomeText(m.outcome), m.note});
    return t;
}

std::string CsvNumber(double value, int decimals) {
    return TextFormat("%.*f", decimals, value);
}

}  // namespace bench_tool
