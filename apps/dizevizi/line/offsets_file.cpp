/*
 * Reads one station's port offsets from a JSON file and hands them to the library and then to the
 * Station. The first step that fails leaves its reason in `why`, and the later ones are skipped.
 * The Station changes only after the library accepted the values, so the two agree.
 */
#include "line/offsets_file.h"

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "DIzevIzi.h"
#include "analysis/correlate.h"
#include "cli/options.h"
#include "line/store_hook.h"
#include "station/return_codes.h"
#include "station/station.h"

namespace bench_tool {

int ApplyOffsetsFile(const std::string& path, const std::string& stationId, Station& station,
                     std::ostream& err) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json file = nlohmann::json::parse(text.str(), nullptr, false);
    std::array<double, 4> o{};
    std::string why = in ? "" : "cannot be read";
    if (why.empty() && file.is_discarded()) why = "not JSON";
    // RecordStationId settles the id first, so the offsets are looked up under the name it
    // returns.
    if (why.empty()) line::OffsetsOfStation(file, RecordStationId(stationId), o, why);
    if (!why.empty()) {
        err << "dizevizi: --offsets-file " << path << ": " << why << "\n";
        return kExitUsage;
    }
    const int rc = HXEXT_MpsSetDutPortPowerLevelOffset(o[0], o[1], o[2], o[3]);
    if (rc == 0) {
        station.SetPortCalibrationDb(o);
        return kExitOk;
    }
    ReportFailure(err, "HXEXT_MpsSetDutPortPowerLevelOffset", rc);
    return kExitFailure;
}

}  // namespace bench_tool
