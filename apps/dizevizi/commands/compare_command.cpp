#include <cmath>
#include <fstream>
#include <map>
#include <utility>

#include "commands/commands.h"
#include "record/run_record.h"
#include "report/text_format.h"

namespace bench_tool {

namespace {

using CurveKey = std::pair<int, int>;  // (port, segment)

// The sensitivity of each curve of a record: the mean over its repeats of
// those found; NaN for a curve that found none.
using Sensitivities = std::map<CurveKey, double>;

// Reads a record: an empty text, else why it cannot be compared.
std::string ReadSensitivities(const std::string& path, Sensitivities& result) {
    std::ifstream in(path);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return path + " is not a JSON record";
    if (doc.value("schemaVersion", 0) != kRecordSchemaVersion)
        return TextFormat("%s is not a record of schema version %d", path.c_str(),
                          kRecordSchemaVersion);
    if (!doc.contains("measurements") || !doc["measurements"].is_array())
        return path + " holds no measurements";
    std::map<CurveKey, std::pair<double, int>> sums;
    for (const nlohmann::json& m : doc["measurements"]) {
        if (!m.is_object() || m.value("kind", "") != "sensitivity") continue;
        const CurveKey key{m.value("port", 0), m.value("segment", -1)};
        auto& sum = sums[key];
        if (m.contains("value") && m["value"].is_number()) {
            sum.first += m["value"].get<double>();
            ++sum.second;
        }
    }
    if (sums.empty()) return path + " holds no sensitivity";
    for (const auto& [key, sum] : sums) result[key] = sum.second > 0 ? sum.first / sum.second : NAN;
    return std::string();
}

std::string Level(double v) {
    return std::isnan(v) ? std::string("none") : TextFormat("%.2f dBm", v);
}

}  // namespace

int RunCompare(const Options& options, std::ostream& out, std::ostream& err) {
    const CompareOptions& c = options.compare;
    Sensitivities before, after;
    for (auto [path, into] :
         {std::make_pair(&c.before, &before), std::make_pair(&c.after, &after)}) {
        const std::string why = ReadSensitivities(*path, *into);
        if (!why.empty()) {
            err << "dizevizi compare: " << why << "\n";
            return kExitUsage;
        }
    }
    std::map<CurveKey, int> keys;
    for (const auto& entry : before) keys[entry.first] = 0;
    for (const auto& entry : after) keys[entry.first] = 0;
    int failing = 0;
    for (const auto& entry : keys) {
        const CurveKey& key = entry.first;
        const double a = before.count(key) ? before[key] : NAN;
        const double b = after.count(key) ? after[key] : NAN;
        std::string line = TextFormat("port %d, segment %d: %s -> %s", key.first, key.second,
                                      Level(a).c_str(), Level(b).c_str());
        bool pass = false;
        if (!std::isnan(a) && !std::isnan(b)) {
            const double difference = b - a;
            pass = std::fabs(difference) <= c.toleranceDb;
            line += TextFormat(", difference %+.2f dB, tolerance %g dB", difference, c.toleranceDb);
        } else {
            line += ", no difference: a run has no sensitivity here";
        }
        failing += pass ? 0 : 1;
        out << line << ": " << (pass ? "pass" : "fail") << "\n";
    }
    if (failing > 0) {
        out << TextFormat("outcome: fail (%d of %zu sensitivities differ)\n", failing, keys.size());
        return kExitMeasuredFail;
    }
    out << "outcome: pass\n";
    return kExitOk;
}

}  // namespace bench_tool
