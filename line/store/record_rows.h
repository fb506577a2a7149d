// A bench-tool JSON record taken apart into the store's rows. This is the
// one place that knows the record's layout: the run under "run" (its id,
// "stationId", "operator", "dut" as [{port, id}], "meta" with the product,
// "stationTimeS"), the "measurements" (name with its dimensions, "kind",
// port, segment, step, value, limits, outcome; a searched sensitivity's
// "waterfallDb" and "precisionReached") and the sweep "steps". Older
// records without identity or station time map too: the station is then
// named by its switch serial and the station time is the host duration.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/connection.h"

namespace line {

struct RecordRows {
    std::string runId, stationId, stationModel, stationSerial, product;
    std::vector<SqlValue> run;                        // the runs columns, in kRunColumns order
    std::vector<std::vector<SqlValue>> duts;          // run_duts rows
    std::vector<std::vector<SqlValue>> measurements;  // measurements rows
    std::vector<std::vector<SqlValue>> steps;         // steps rows
    std::vector<std::pair<std::string, std::string>> dutProducts;  // (dut id, product)
};

extern const std::vector<std::string> kRunColumns;
extern const std::vector<std::string> kRunDutColumns;
extern const std::vector<std::string> kMeasurementColumns;
extern const std::vector<std::string> kStepColumns;

// The station id and product a record's "run" is stored under: its
// "stationId" (else the station's id or its switch serial) and its
// product ("meta" or "product"); empty where there is none.
void StoredIdentity(const nlohmann::json& run, std::string& stationId, std::string& product);

// The rows of a record document; false with the reason in `why` when it is
// no record (no run id, no station, no start time).
bool RowsOfRecord(const nlohmann::json& record, RecordRows& rows, std::string& why);

}  // namespace line
