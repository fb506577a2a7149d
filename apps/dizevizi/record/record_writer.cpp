/*
 * Builds the JSON document and the CSV text of a run from its record and measurements.
 * RecordDocument derives an outcome from the measurements and hands the document to
 * CompleteOutcome, which lets the state of the run override it and settles the error object. A
 * caller that changes the outcome or the run afterwards has to call CompleteOutcome again before
 * RecordJsonText. For CSV, MeasurementTable yields plain cells, and quoting is left to
 * RecordCsvText.
 */
#include "record/record_writer.h"

#include "report/text_format.h"

namespace bench_tool {

namespace {

// A cell quoted when it holds a separator, a quote or a line break.
std::string CsvCell(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    // Quotes inside the cell are doubled, so a"b,c is written as "a""b,c".
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string OptionalCell(const std::optional<double>& v) {
    // A value of 1.5 gives "1.500", while an absent one gives an empty cell, which keeps it
    // distinct from a measured zero.
    return v ? CsvNumber(*v, 3) : std::string();
}

}  // namespace

nlohmann::json RecordDocument(const RunRecord& run, const std::vector<Measurement>& measurements) {
    nlohmann::json doc;
    doc["schemaVersion"] = kRecordSchemaVersion;
    doc["run"] = RunJson(run);
    bool failed = false, missing = false;
    nlohmann::json list = nlohmann::json::array();
    for (const Measurement& m : measurements) {
        failed |= m.outcome == Outcome::Fail;
        missing |= m.outcome == Outcome::NotMeasured;
        nlohmann::json j = MeasurementJson(m);
        const size_t port = static_cast<size_t>(m.port);
        // Ports count from 1 and dutIds from 0, so port 1 reads dutIds[0]. The test for a positive
        // port also keeps port 0 from indexing before the start.
        if (m.port > 0 && port <= run.identity.dutIds.size() &&
            !run.identity.dutIds[port - 1].empty())
            j["dutId"] = run.identity.dutIds[port - 1];
        list.push_back(j);
    }
    // A run without a single measurement, or with one failed, fails; one
    // with a measurement it did not take did not complete.
    doc["outcome"] = failed || measurements.empty() ? "fail" : missing ? "error" : "pass";
    doc["measurements"] = list;
    CompleteOutcome(doc, run);
    return doc;
}

void CompleteOutcome(nlohmann::json& doc, const RunRecord& run) {
    // Rendered again because the document may hold a copy made before the run last changed, for
    // example before FinishRun set its times.
    doc["run"] = RunJson(run);
    if (!run.abortedBy.empty()) {
        doc["outcome"] = "aborted";
        doc["abortedBy"] = run.abortedBy;
    }
    const std::string outcome = doc.value("outcome", "");
    if (outcome != "error" && outcome != "aborted") {
        // Removes an error object left by an earlier call, when the outcome has since changed.
        doc.erase("error");
        return;
    }
    RunError error = run.error.value_or(RunError());
    // The general reason fills in only when neither a failed call nor a meaning is known; a
    // message already noted from the tool is kept beside it.
    if (error.function.empty() && error.meaning.empty())
        error.meaning = outcome == "aborted" ? "the run was stopped before it completed"
                                             : "the run did not complete every measurement";
    // An "error" outcome always gets an error object, an aborted run just when something was
    // recorded in run.error.
    if (run.error || outcome == "error") doc["error"] = RunErrorJson(error);
}

std::string RecordJsonText(const nlohmann::json& document) {
    return document.dump(2) + "\n";
}

std::string RecordCsvText(const RunRecord& run, const CsvTable& table) {
    std::string out = "run_id";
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
