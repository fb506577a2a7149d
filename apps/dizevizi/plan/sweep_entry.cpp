/*
 * Turns sweep requests, from a plan file or built by a caller, into entries of one port each and
 * computes the levels those entries play. LoadPlanFile checks the form of the JSON; CheckRequest
 * then expands a request and applies CheckEntry to the result, which needs the station's port
 * count. PlannedLevels expects an entry that passed those checks. The checks and the loader report
 * by text, where an empty string means success.
 */
#include "plan/sweep_entry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "DIzevIzi.h"
#include "report/text_format.h"

namespace bench_tool {

namespace {

// In dB. SingleLevel and CheckEntry share it, so a step counted as zero in one is zero in the
// other.
constexpr double kTiny = 1e-5;

// Either condition is enough: with a step near zero the stop is ignored, which is why CheckEntry
// refuses such a step over a real range.
bool SingleLevel(const SweepEntry& e) {
    return std::fabs(e.step) < kTiny || std::fabs(e.stop - e.start) < kTiny;
}

}  // namespace

// The last level may lie past stop: -84 to -85.2 in steps of 0.5 gives -84, -84.5, -85 and -85.5.
// The loop bound ends the list even if the levels never reach stop, as with a negative step that
// CheckEntry would refuse.
std::vector<double> PlannedLevels(const SweepEntry& e) {
    if (SingleLevel(e)) return {e.start};
    const bool descending = e.start >= e.stop;
    std::vector<double> levels;
    for (int k = 0; k <= kMaxPlanSteps; ++k) {
        // Computed from k instead of adding the step to the previous level, so rounding errors do
        // not pile up over a long plan.
        double level = descending ? e.start - k * e.step : e.start + k * e.step;
        levels.push_back(level);
        if (descending ? level <= e.stop : level >= e.stop) break;
    }
    return levels;
}

std::string CheckEntry(const SweepEntry& e, int portCount) {
    if (e.segment < 0 || e.segment > 31)
        return TextFormat("segment %d is outside 0..31", e.segment);
    if (e.packets < 1)
        return TextFormat("%d packets per step: a sweep needs at least 1", e.packets);
    // Must come before the comparisons below: a NaN compares false with everything and would pass
    // them.
    if (!std::isfinite(e.start) || !std::isfinite(e.stop) || !std::isfinite(e.step))
        return "levels and step must be numbers";
    if (e.step < 0.0)
        return TextFormat("step %g dB: the step is a magnitude, give it 0 or more", e.step);
    if (std::fabs(e.step) < kTiny && std::fabs(e.stop - e.start) >= kTiny)
        return TextFormat(
            "a step of %g dB cannot go from %g to %g dBm: give a step above 0, or the same "
            "first and last level",
            e.step, e.start, e.stop);
    if (e.port < 1 || e.port > portCount)
        return TextFormat("port %d: this station has DUT ports 1 to %d", e.port, portCount);
    // SingleLevel goes first to keep a zero step out of the division. The quotient is one less
    // than the number of levels when it is whole (-84 to -96 by 0.5 gives 24, thus 25 levels), so
    // a quotient equal to kMaxPlanSteps is already one level too many.
    if (!SingleLevel(e) && std::fabs(e.stop - e.start) / e.step >= kMaxPlanSteps)
        return TextFormat("%g to %g dBm in steps of %g dB is more than %d steps", e.start, e.stop,
                          e.step, kMaxPlanSteps);
    return std::string();
}

// A request without ports becomes entries for ports 1 to portCount. Ports given are taken as they
// are, repeated or out of range, so CheckRequest has to run on the request to catch those.
std::vector<SweepEntry> ExpandRequests(const std::vector<SweepRequest>& requests, int portCount) {
    std::vector<SweepEntry> entries;
    for (const SweepRequest& r : requests) {
        std::vector<int> ports = r.ports;
        if (ports.empty())
            for (int p = 1; p <= portCount; ++p) ports.push_back(p);
        for (int port : ports)
            entries.push_back({r.segment, r.start, r.stop, r.step, r.packets, port, r.limitDbm});
    }
    return entries;
}

std::string CheckRequest(const SweepRequest& request, int portCount) {
    std::vector<int> ports = request.ports;
    // Sorting the copy brings equal ports together for adjacent_find: 3, 1, 3 becomes 1, 3, 3 and
    // port 3 is reported. The request keeps its own order.
    std::sort(ports.begin(), ports.end());
    const auto twice = std::adjacent_find(ports.begin(), ports.end());
    if (twice != ports.end()) return TextFormat("port %d is named twice", *twice);
    for (const SweepEntry& e : ExpandRequests({request}, portCount)) {
        std::string why = CheckEntry(e, portCount);
        if (!why.empty()) return why;
    }
    return std::string();
}

// The first matching entry with a limit decides, and entries without one are passed over. That is
// unambiguous once CheckEntryLimits has accepted the list.
std::optional<double> CurveLimit(const std::vector<SweepEntry>& entries, int port, int segment,
                                 std::optional<double> fallback) {
    for (const SweepEntry& e : entries)
        if (e.port == port && e.segment == segment && e.limitDbm) return e.limitDbm;
    return fallback;
}

// Entries of one port and segment belong to one curve even when their level ranges differ, so
// their limits must be equal. An entry without a limit conflicts with nothing.
std::string CheckEntryLimits(const std::vector<SweepEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t k = 0; k < i; ++k) {
            const SweepEntry &a = entries[k], &b = entries[i];
            if (a.port == b.port && a.segment == b.segment && a.limitDbm && b.limitDbm &&
                *a.limitDbm != *b.limitDbm)
                return TextFormat("port %d, segment %d has two limits, %g and %g dBm", a.port,
                                  a.segment, *a.limitDbm, *b.limitDbm);
        }
    return std::string();
}

namespace {

// Writes just the fields present in j, so r must arrive holding the defaults. After an error r may
// be partly filled and should be dropped.
std::string ReadRequest(const nlohmann::json& j, SweepRequest& r) {
    if (!j.is_object()) return "an entry is not a JSON object";
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "from" || key == "to" || key == "step" || key == "limit") {
            if (!v.is_number()) return "\"" + key + "\" must be a number";
            double d = v.get<double>();
            if (key == "limit")
                r.limitDbm = d;
            else
                (key == "from" ? r.start : key == "to" ? r.stop : r.step) = d;
        } else if (key == "packets" || key == "segment") {
            // Goes by how the number is written: 200 passes, while 200.0 is stored as a
            // floating-point value and is refused.
            if (!v.is_number_integer()) return "\"" + key + "\" must be a whole number";
            // Checked as a double: the value may not fit any integer type.
            const double d = v.get<double>();
            if (d < INT_MIN || d > INT_MAX)
                return TextFormat("\"%s\" %.0f is out of range", key.c_str(), d);
            (key == "packets" ? r.packets : r.segment) = static_cast<int>(v.get<long long>());
        } else if (key == "ports") {
            if (!v.is_array()) return "\"ports\" must be a list of port numbers";
            // An empty list in SweepRequest means every port, so accepting [] here would turn "no
            // port" into all of them.
            if (v.empty())
                return "\"ports\" is empty: name the ports, or leave the field out for every port";
            r.ports.clear();
            for (const nlohmann::json& p : v) {
                // Compared as a double, so a huge integer is refused before it is narrowed to int.
                // Whether the station has the port is left to CheckEntry.
                if (!p.is_number_integer() || p.get<double>() < 1 || p.get<double>() > 4)
                    return "\"ports\" must be a list of port numbers 1 to 4";
                r.ports.push_back(p.get<int>());
            }
        } else {
            return "unknown field \"" + key +
                   "\" (known: from, to, step, packets, segment, ports, limit)";
        }
    }
    // SweepRequest has defaults for both levels, so without this test a forgotten "from" would
    // silently become -84.
    for (const char* required : {"from", "to"})
        if (!j.contains(required))
            return TextFormat("\"%s\" is missing: every entry gives its first and last level",
                              required);
    return std::string();
}

// Follows the parser through the plan: which entry it is in and the last
// key it read (a number that overflows names no place of its own), and the
// first key an object gives twice (the parser would keep the last value).
struct PlanReading {
    // Entries count from 1; 0 means that no entry has begun, as for a key of the outer object.
    size_t entry = 0, twiceEntry = 0;
    std::string lastKey, twice;
    int listDepth = -1;  // depth of the list of entries
    // One set of keys for each object still open, innermost last, so the same key in a nested
    // object is not a repeat.
    std::vector<std::set<std::string>> keys;

    nlohmann::json::parser_callback_t Callback() {
        // Captures this, so the PlanReading must stay in place until the parse is over.
        return [this](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            using Event = nlohmann::json::parse_event_t;
            // The first array opened is taken as the list. In a bare list it has depth 0 and the
            // entries depth 1; inside {"entries": [...]} they are at 1 and 2. Objects nested
            // deeper do not advance the entry number.
            if (event == Event::array_start && listDepth < 0) listDepth = depth;
            if (event == Event::object_start) {
                if (listDepth >= 0 && depth == listDepth + 1) ++entry;
                keys.emplace_back();
            } else if (event == Event::object_end && !keys.empty()) {
                keys.pop_back();
            } else if (event == Event::key && !keys.empty()) {
                lastKey = parsed.get<std::string>();
                if (!keys.back().insert(lastKey).second && twice.empty()) {
                    twice = lastKey;
                    twiceEntry = entry;
                }
            }
            // True tells the parser to keep the value; false would drop it from the document.
            return true;
        };
    }
};

}  // namespace

// The caller's requests stay untouched until the document has proved to be a list of acceptable
// length. If an entry then fails, they hold the entries before it. Level ranges and the station's
// ports are not checked here; that is CheckRequest's part.
std::string LoadPlanFile(const std::string& path, std::vector<SweepRequest>& requests) {
    std::ifstream in(path);
    if (!in) return "cannot open plan file " + path;
    nlohmann::json doc;
    PlanReading reading;
    try {
        doc = nlohmann::json::parse(in, reading.Callback());
    } catch (const nlohmann::json::out_of_range&) {
        // Only a number beyond a double is out of range while parsing.
        return TextFormat("%s, entry %zu: \"%s\" is a number beyond any level", path.c_str(),
                          reading.entry, reading.lastKey.c_str());
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's text says where ("parse error at line 1, column 8:
        // ..."), after a bracketed exception id a user has no use for.
        std::string where = e.what();
        // Cuts "[json.exception.parse_error.101] parse error at ..." down to "parse error at ...".
        // Text without that prefix is left whole.
        const size_t id = where.find("] ");
        if (where.rfind("[json.exception", 0) == 0 && id != std::string::npos)
            where.erase(0, id + 2);
        return path + " is not valid JSON: " + where;
    }
    if (!reading.twice.empty() && reading.twiceEntry == 0)
        return TextFormat("%s: \"%s\" is given twice", path.c_str(), reading.twice.c_str());
    if (!reading.twice.empty())
        return TextFormat("%s, entry %zu: \"%s\" is given twice", path.c_str(), reading.twiceEntry,
                          reading.twice.c_str());
    // A run record holds the plan it ran: the record runs again as it is.
    if (doc.is_object() && doc.contains("run") && doc["run"].is_object() &&
        doc["run"].contains("plan"))
        doc = doc["run"]["plan"];
    // Comes after the record has been unwrapped, so a record leads to its plan and the plan to its
    // entries. The assignment takes its argument by value, so the nested list is copied before doc
    // is overwritten.
    if (doc.is_object() && doc.contains("entries")) doc = doc["entries"];
    if (!doc.is_array()) return path + ": expected a list of entries";
    // A plan file is one sweep's entries, as the library's sweeps take them.
    const int most = HXEXT_RxSweepFact(HXEXT_RX_SWEEP_GENERIC, HXEXT_RX_FACT_MAX_ENTRIES);
    if (doc.empty() || doc.size() > static_cast<size_t>(most))
        return TextFormat("%s has %zu entries; a plan has 1 to %d", path.c_str(), doc.size(), most);
    requests.clear();
    for (size_t i = 0; i < doc.size(); ++i) {
        SweepRequest r;
        std::string why = ReadRequest(doc[i], r);
        if (!why.empty()) return TextFormat("%s, entry %zu: %s", path.c_str(), i + 1, why.c_str());
        requests.push_back(r);
    }
    return std::string();
}

}  // namespace bench_tool
