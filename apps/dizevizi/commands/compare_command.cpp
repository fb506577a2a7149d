/*
 * Compares the sensitivities of two JSON run records curve by curve, a curve being one port and
 * segment, and fails if a pair differs by more than the tolerance. ReadRecord reduces each record
 * to one mean level per curve, and Unlike then refuses the pair if a shared curve was measured for
 * another PER limit or rate. Only after that does RunCompare print differing settings, judge every
 * curve found in either record and, if a file was asked for, write its own record. NaN stands for
 * "no value" throughout and becomes null in JSON.
 */
#include <cmath>
#include <fstream>
#include <map>
#include <utility>

#include "commands/commands.h"
#include "commands/record_outputs.h"
#include "record/run_record.h"
#include "report/text_format.h"

namespace bench_tool {

namespace {

using CurveKey = std::pair<int, int>;  // (port, segment)

// What a curve's sensitivity is the level of: its PER limit and the rate of
// its segment (NaN where the record does not say).
struct Quantity {
    double perLimitPercent = NAN;
    double rateMbps = NAN;
};

// One curve of a record: the mean over its repeats of the sensitivities
// found (NaN for a curve that found none), and what it is the level of.
struct Curve {
    double meanDbm = NAN;
    Quantity quantity;
};

// What compare reads of a record: its curves and where it was measured.
struct RecordCurves {
    std::map<CurveKey, Curve> curves;
    nlohmann::json frequencyMHz, model, serial, runId;
};

// The contains check must come first: operator[] on a const JSON object may not be used with a key
// that is absent.
double NumberOr(const nlohmann::json& m, const char* key) {
    return m.contains(key) && m[key].is_number() ? m[key].get<double>() : NAN;
}

// Looks up doc[a], or doc[a][b] when b is given, and yields JSON null for a missing step, so two
// records that both lack a field compare as equal.
nlohmann::json At(const nlohmann::json& doc, const char* a, const char* b = nullptr) {
    if (!doc.contains(a)) return nullptr;
    const nlohmann::json& v = doc[a];
    if (b == nullptr) return v;
    return v.is_object() && v.contains(b) ? v[b] : nlohmann::json(nullptr);
}

// Reads a record: an empty text, else why it cannot be compared.
std::string ReadRecord(const std::string& path, RecordCurves& result) {
    std::ifstream in(path);
    // With exceptions turned off, bad JSON gives a discarded value instead of a throw. A file that
    // cannot be opened reads as empty input and ends in the same message.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return path + " is not a JSON record";
    if (doc.value("schemaVersion", 0) != kRecordSchemaVersion)
        return TextFormat("%s is not a record of schema version %d", path.c_str(),
                          kRecordSchemaVersion);
    if (!doc.contains("measurements") || !doc["measurements"].is_array())
        return path + " holds no measurements";
    // Sum and count of the levels found for each curve, so that repeats can be averaged once all
    // are read.
    std::map<CurveKey, std::pair<double, int>> sums;
    for (const nlohmann::json& m : doc["measurements"]) {
        if (!m.is_object() || m.value("kind", "") != "sensitivity") continue;
        const CurveKey key{m.value("port", 0), m.value("segment", -1)};
        // The entry is created even if this repeat has no level. A curve that never found a
        // sensitivity thus stays in the result with a NaN mean and is judged later.
        auto& sum = sums[key];
        // Each repeat overwrites the quantity, so the last one in the record counts.
        result.curves[key].quantity = {NumberOr(m, "perLimitPercent"), NumberOr(m, "rateMbps")};
        // Repeats without a number are left out of the mean rather than counted as zero: -70.0,
        // null and -70.4 give -140.4 / 2 = -70.2 dBm.
        if (m.contains("value") && m["value"].is_number()) {
            sum.first += m["value"].get<double>();
            ++sum.second;
        }
    }
    if (sums.empty()) return path + " holds no sensitivity";
    for (const auto& [key, sum] : sums)
        result.curves[key].meanDbm = sum.second > 0 ? sum.first / sum.second : NAN;
    // The run details are optional here: without them the fields stay null and are later shown as
    // "not given".
    const nlohmann::json run = At(doc, "run");
    if (run.is_object()) {
        result.frequencyMHz = At(run, "frequencyMHz");
        result.model = At(run, "station", "model");
        result.serial = At(run, "station", "serial");
        result.runId = At(run, "id");
    }
    return std::string();
}

std::string Level(double v) {
    return std::isnan(v) ? std::string("none") : TextFormat("%.2f dBm", v);
}

// Why two curves are not the same quantity, or empty. Values a record does
// not give are not held against it.
std::string Unlike(const CurveKey& key, const Quantity& a, const Quantity& b,
                   const CompareOptions& c) {
    // The small margin absorbs floating-point noise; limits of 10 and 8 % differ, while a NaN on
    // either side never counts as a difference.
    auto differ = [](double x, double y) {
        return !std::isnan(x) && !std::isnan(y) && std::fabs(x - y) > 1e-9;
    };
    const std::string curve = TextFormat("port %d, segment %d", key.first, key.second);
    if (differ(a.perLimitPercent, b.perLimitPercent))
        return TextFormat("%s: %s has the level of %g %% PER, %s of %g %% PER", curve.c_str(),
                          c.before.c_str(), a.perLimitPercent, c.after.c_str(), b.perLimitPercent);
    if (differ(a.rateMbps, b.rateMbps))
        return TextFormat("%s: %s is at %g Mb/s, %s at %g Mb/s", curve.c_str(), c.before.c_str(),
                          a.rateMbps, c.after.c_str(), b.rateMbps);
    return std::string();
}

// Text is shown without its JSON quotes and numbers in short form, 5180.0 as "5180"; other types
// appear as raw JSON.
std::string Shown(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return TextFormat("%g", v.get<double>());
    return v.is_null() ? std::string("not given") : v.dump();
}

// The lines that say where the two records differ in how they were made,
// and the same as the record's list of {what, before, after}.
nlohmann::json PrintSettingsDifferences(const RecordCurves& a, const RecordCurves& b,
                                        std::ostream& out) {
    nlohmann::json differences = nlohmann::json::array();
    // The table holds references into a and b, not copies. Differences found here are reported
    // only and have no influence on pass or fail.
    const struct {
        const char* what;
        const nlohmann::json &before, &after;
        const char* unit;
    } fields[] = {{"frequency", a.frequencyMHz, b.frequencyMHz, " MHz"},
                  {"model", a.model, b.model, ""},
                  {"station serial", a.serial, b.serial, ""}};
    // JSON numbers compare by value, so 5180 and 5180.0 are equal. The unit follows numbers only,
    // which keeps "not given" free of a stray MHz.
    for (const auto& f : fields)
        if (f.before != f.after) {
            out << TextFormat("%s differs: %s%s -> %s%s\n", f.what, Shown(f.before).c_str(),
                              f.before.is_number() ? f.unit : "", Shown(f.after).c_str(),
                              f.after.is_number() ? f.unit : "");
            differences.push_back({{"what", f.what}, {"before", f.before}, {"after", f.after}});
        }
    return differences;
}

nlohmann::json LevelOrNull(double v) {
    return std::isnan(v) ? nlohmann::json(nullptr) : nlohmann::json(v);
}

// The record of a comparison: which records, the tolerance, the settings
// that differ and every curve's difference with its outcome.
int WriteCompareRecord(const Options& options, const RecordCurves& before,
                       const RecordCurves& after, nlohmann::json compare, bool pass,
                       std::ostream& err) {
    // Dereferenced without a check: RunCompare must have called StartRun before this.
    RunRecord& run = *RunUnderWay();
    FinishRun(run);
    const CompareOptions& c = options.compare;
    compare["before"] = {{"file", c.before}, {"runId", before.runId}};
    compare["after"] = {{"file", c.after}, {"runId", after.runId}};
    compare["toleranceDb"] = c.toleranceDb;
    const nlohmann::json record = {{"schemaVersion", kRecordSchemaVersion},
                                   {"outcome", pass ? "pass" : "fail"},
                                   {"compare", compare}};
    return WriteOwnRecord(c.jsonFile, record, run, "compare", err);
}

}  // namespace

// The order of steps matters: the output path is checked before the records are read, and both
// usage checks on the records finish before anything is printed on out or written to the file.
int RunCompare(const Options& options, std::ostream& out, std::ostream& err) {
    const CompareOptions& c = options.compare;
    StartRun("compare", options.commandLine);
    if (!c.jsonFile.empty() && CheckOutputs({c.jsonFile}, "compare", err) != kExitOk)
        return kExitUsage;
    RecordCurves before, after;
    // The pairs hold pointers so that the loop fills before and after themselves. The first record
    // that cannot be read ends the command.
    for (auto [path, into] :
         {std::make_pair(&c.before, &before), std::make_pair(&c.after, &after)}) {
        const std::string why = ReadRecord(*path, *into);
        if (!why.empty()) {
            err << "dizevizi compare: " << why << "\n";
            return kExitUsage;
        }
    }
    // The union of both records' curves, sorted by port and then segment; the mapped int is not
    // used. Curves found in just one record are kept so that they fail instead of vanishing.
    std::map<CurveKey, int> keys;
    for (const auto& entry : before.curves) keys[entry.first] = 0;
    for (const auto& entry : after.curves) keys[entry.first] = 0;
    for (const auto& entry : keys) {
        const CurveKey& key = entry.first;
        // A curve in one record only has no counterpart to check here. The test also keeps
        // operator[] below from inserting an empty curve.
        if (!before.curves.count(key) || !after.curves.count(key)) continue;
        const std::string why =
            Unlike(key, before.curves[key].quantity, after.curves[key].quantity, c);
        if (!why.empty()) {
            err << "dizevizi compare: " << why << ": they are not the same quantity\n";
            return kExitUsage;
        }
    }
    nlohmann::json compare = {{"settingsDiffer", PrintSettingsDifferences(before, after, out)},
                              {"curves", nlohmann::json::array()}};
    int failing = 0;
    for (const auto& entry : keys) {
        const CurveKey& key = entry.first;
        // An absent curve and a curve that found no sensitivity both become NaN, and both print as
        // "none".
        const double a = before.curves.count(key) ? before.curves[key].meanDbm : NAN;
        const double b = after.curves.count(key) ? after.curves[key].meanDbm : NAN;
        std::string line = TextFormat("port %d, segment %d: %s -> %s", key.first, key.second,
                                      Level(a).c_str(), Level(b).c_str());
        // Stays false unless both levels exist, so a curve without a level in both records fails
        // too.
        bool pass = false;
        nlohmann::json curve = {{"port", key.first},
                                {"segment", key.second},
                                {"beforeDbm", LevelOrNull(a)},
                                {"afterDbm", LevelOrNull(b)},
                                {"differenceDb", nullptr}};
        if (!std::isnan(a) && !std::isnan(b)) {
            // After minus before, so a positive value means the level rose. From -70.20 to -69.50
            // dBm is +0.70 dB: a fail with a tolerance of 0.5 dB, a pass with 1 dB. The bound
            // itself passes.
            const double difference = b - a;
            pass = std::fabs(difference) <= c.toleranceDb;
            line += TextFormat(", difference %+.2f dB, tolerance %g dB", difference, c.toleranceDb);
            curve["differenceDb"] = difference;
        } else {
            line += ", no difference: a run has no sensitivity here";
        }
        failing += pass ? 0 : 1;
        out << line << ": " << (pass ? "pass" : "fail") << "\n";
        curve["outcome"] = pass ? "pass" : "fail";
        compare["curves"].push_back(curve);
    }
    if (failing > 0)
        out << TextFormat("outcome: fail (%d of %zu sensitivities differ)\n", failing, keys.size());
    else
        out << "outcome: pass\n";
    const int written =
        c.jsonFile.empty() ? kExitOk
                           : WriteCompareRecord(options, before, after, compare, failing == 0, err);
    // A failed write outranks the comparison's outcome, which has already been printed by now.
    if (written != kExitOk) return written;
    return failing > 0 ? kExitMeasuredFail : kExitOk;
}

}  // namespace bench_tool
