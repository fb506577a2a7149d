/*
 * Turns a JSON record into rows of SQL values for the runs, run_duts, measurements and steps
 * tables. RowsOfRecord first checks that the run has an id, a station and a start time, then reads
 * the DUT list, which the measurements need to find their DUT by port, and fills in the run's own
 * row last, as it counts the rows made before it. The small readers above it give NULL for a
 * member that is missing or of the wrong type, so an incomplete record still maps. Values are
 * matched to columns by position alone.
 */
#include "store/record_rows.h"

namespace line {

// RowsOfRecord builds rows.run in exactly this order. A column added, removed or moved here needs
// the same change there, or values land under the wrong names.
const std::vector<std::string> kRunColumns = {"id",
                                              "station_id",
                                              "command",
                                              "outcome",
                                              "product",
                                              "operator",
                                              "start_time",
                                              "end_time",
                                              "station_time_s",
                                              "airtime_s",
                                              "frequency_mhz",
                                              "tool_version",
                                              "measurement_count",
                                              "step_count",
                                              "record"};
const std::vector<std::string> kRunDutColumns = {"run_id", "port", "dut_id"};
// The order of the measurement rows pushed in RowsOfRecord; both have 18 entries.
const std::vector<std::string> kMeasurementColumns = {
    "run_id",    "seq",        "name",      "kind",   "port",         "segment",
    "step",      "repeat",     "rate_mbps", "dut_id", "value",        "unit",
    "low_limit", "high_limit", "outcome",   "note",   "waterfall_db", "precision_reached"};
const std::vector<std::string> kStepColumns = {"run_id",    "seq",     "entry",    "step",
                                               "port",      "segment", "repeat",   "target_dbm",
                                               "level_dbm", "sent",    "received", "per_percent"};

namespace {

using nlohmann::json;

// A member of an object (null when there is none): read in place, as a
// record's measurements and steps are most of its size.
const json& Member(const json& j, const char* key) {
    // A static null gives the returned reference something that outlives the call, and lets
    // lookups be chained through absent objects. Otherwise the reference points into `j`, which
    // must stay alive and unchanged while it is used.
    static const json none;
    if (!j.is_object()) return none;
    const auto it = j.find(key);
    return it == j.end() ? none : *it;
}

// A member that is a list, or an empty one.
const json& ListOf(const json& j, const char* key) {
    static const json empty = json::array();
    const json& v = Member(j, key);
    return v.is_array() ? v : empty;
}

SqlValue Text(const json& j, const char* key) {
    const json& v = Member(j, key);
    // An empty string counts as missing and becomes NULL, which lets TextOr move on to its
    // fallback for both.
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) return {};
    return v.get_ref<const std::string&>();
}

SqlValue Real(const json& j, const char* key) {
    const json& v = Member(j, key);
    if (!v.is_number()) return {};
    return v.get<double>();
}

SqlValue Whole(const json& j, const char* key) {
    const json& v = Member(j, key);
    if (!v.is_number()) return {};
    if (v.is_number_integer()) return v.get<int64_t>();
    // A number written with a fraction is cut toward zero: 3.0 gives 3 and 2.7 gives 2.
    return static_cast<int64_t>(v.get<double>());
}

// A true or false as 1 or 0.
SqlValue Flag(const json& j, const char* key) {
    const json& v = Member(j, key);
    if (!v.is_boolean()) return {};
    return int64_t{v.get<bool>() ? 1 : 0};
}

std::string TextOr(const SqlValue& v, const std::string& otherwise) {
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : otherwise;
}

// The kind of a measurement: its "kind", or the name up to its dimensions.
std::string KindOf(const json& m) {
    const std::string kind = TextOr(Text(m, "kind"), "");
    if (!kind.empty()) return kind;
    const std::string name = TextOr(Text(m, "name"), "");
    // "power.p1.s2" gives "power". Without a dot, find returns npos and substr keeps the whole
    // name.
    return name.substr(0, name.find('.'));
}

// The DUT id of each port: "dut" as [{port, id}] (or {"1": id}).
std::vector<std::pair<int, std::string>> DutsOf(const json& run) {
    std::vector<std::pair<int, std::string>> duts;
    const auto it = run.find("dut");
    if (it == run.end()) return duts;
    if (it->is_array()) {
        // An entry counts only with a port above 0 and a text id; others are passed over without
        // an error. contains comes before d["id"], as a const object must not be indexed by a key
        // it lacks.
        for (const json& d : *it)
            if (d.is_object() && d.value("port", 0) > 0 && d.contains("id") && d["id"].is_string())
                duts.emplace_back(d["port"].get<int>(), d["id"].get<std::string>());
    } else if (it->is_object()) {
        // The older form has the port as its key: {"2": "A7"} gives the pair (2, "A7").
        for (auto p = it->begin(); p != it->end(); ++p)
            if (p.value().is_string()) duts.emplace_back(std::atoi(p.key().c_str()), p.value());
    }
    return duts;
}

std::string DutOfPort(const std::vector<std::pair<int, std::string>>& duts, int port) {
    // The first entry for a port wins, and an unlisted port gives an empty id.
    for (const auto& d : duts)
        if (d.first == port) return d.second;
    return "";
}

// The rate of a segment from the run's segment list.
SqlValue SegmentRate(const json& run, const json& segment) {
    if (!segment.is_number()) return {};
    // The first segment entry with the same number decides, even when it has no rate; the result
    // is then NULL.
    for (const json& s : ListOf(run, "segments"))
        if (s.is_object() && s.value("segment", -1) == segment.get<int>())
            return Real(s, "rateMbps");
    return {};
}

}  // namespace

void StoredIdentity(const json& run, std::string& stationId, std::string& product) {
    const json& station = Member(run, "station");
    // The fallbacks nest, so the first text that is not empty wins: the run's stationId, then the
    // station's id, then its serial. With only a serial "S9", the station id is "S9".
    stationId = TextOr(Text(run, "stationId"),
                       TextOr(Text(station, "id"), TextOr(Text(station, "serial"), "")));
    product = TextOr(Text(Member(run, "meta"), "product"), TextOr(Text(run, "product"), ""));
}

// Expects a fresh `rows`: the lists are appended to and not cleared, so reuse would mix two
// records. On false, the identity fields may already be filled in.
bool RowsOfRecord(const json& record, RecordRows& rows, std::string& why) {
    if (!record.is_object() || !record.contains("run") || !record["run"].is_object()) {
        why = "no \"run\" object";
        return false;
    }
    const json& run = record["run"];
    const json& station = Member(run, "station");
    rows.runId = TextOr(Text(run, "id"), "");
    rows.stationModel = TextOr(Text(station, "model"), "");
    rows.stationSerial = TextOr(Text(station, "serial"), "");
    StoredIdentity(run, rows.stationId, rows.product);
    const SqlValue start = Text(run, "startTime");
    // These three are the values a run cannot be stored without. `start` is NULL for an empty text
    // too, so "" is refused like a missing time.
    if (rows.runId.empty() || rows.stationId.empty() ||
        !std::holds_alternative<std::string>(start)) {
        why = rows.runId.empty()       ? "the run has no id"
              : rows.stationId.empty() ? "the run names no station"
                                       : "the run has no start time";
        return false;
    }
    // An absent time falls back to its older member name, durationS here and packetAirtimeS below.
    // A time of 0 is a value and is kept.
    SqlValue stationTime = Real(run, "stationTimeS");
    if (std::holds_alternative<std::monostate>(stationTime)) stationTime = Real(run, "durationS");
    SqlValue airtime = Real(run, "airtimeS");
    if (std::holds_alternative<std::monostate>(airtime)) airtime = Real(run, "packetAirtimeS");

    const std::vector<std::pair<int, std::string>> duts = DutsOf(run);
    for (const auto& d : duts) {
        rows.duts.push_back({rows.runId, int64_t{d.first}, d.second});
        rows.dutProducts.emplace_back(d.second, rows.product);
    }
    const json& measurements = ListOf(record, "measurements");
    // Counts the rows made and not the list positions: with a non-object in the middle of three
    // entries, the rows get 1 and 2, without a gap.
    int64_t seq = 0;
    rows.measurements.reserve(measurements.size());
    for (const json& m : measurements) {
        if (!m.is_object()) continue;
        const json& limits = Member(m, "limits");
        // The measurement's own rate comes first; the run's segment list is searched only when it
        // has none.
        SqlValue rate = Real(m, "rateMbps");
        if (std::holds_alternative<std::monostate>(rate) && m.contains("segment"))
            rate = SegmentRate(run, m["segment"]);
        // Used for the DUT lookup only, with 0 for a missing port. The port column goes through
        // Whole and is NULL in that case.
        const int port = m.value("port", 0);
        const std::string dut = TextOr(Text(m, "dutId"), DutOfPort(duts, port));
        std::string kind = KindOf(m);
        // A braced list is evaluated from left to right, so the name has copied `kind` as its
        // fallback before `kind` is moved into the next cell. Swapping these two would leave
        // unnamed measurements without a name. A missing outcome is stored as "fail", so it cannot
        // pass for a good result.
        rows.measurements.push_back(
            {rows.runId, ++seq, TextOr(Text(m, "name"), kind), std::move(kind), Whole(m, "port"),
             Whole(m, "segment"), Whole(m, "step"), Whole(m, "repeat"), rate,
             dut.empty() ? SqlValue{} : SqlValue{dut}, Real(m, "value"), Text(m, "unit"),
             Real(limits, "low"), Real(limits, "high"), TextOr(Text(m, "outcome"), "fail"),
             Text(m, "note"), Real(m, "waterfallDb"), Flag(m, "precisionReached")});
    }
    const json& steps = ListOf(record, "steps");
    // Steps are numbered from 1 again, apart from the measurements.
    seq = 0;
    rows.steps.reserve(steps.size());
    for (const json& s : steps) {
        if (!s.is_object()) continue;
        rows.steps.push_back({rows.runId, ++seq, Whole(s, "entry"), Whole(s, "step"),
                              Whole(s, "port"), Whole(s, "segment"), Whole(s, "repeat"),
                              Real(s, "targetDbm"), Real(s, "levelDbm"), Whole(s, "sent"),
                              Whole(s, "received"), Real(s, "perPercent")});
    }
    // The outcome is read from the record itself and not from its run, with "error" when absent.
    // The two counts are of the rows built above, so entries passed over are not in them. The
    // whole document is kept as text in the last column.
    rows.run = {rows.runId,
                rows.stationId,
                TextOr(Text(run, "command"), ""),
                TextOr(Text(record, "outcome"), "error"),
                rows.product.empty() ? SqlValue{} : SqlValue{rows.product},
                Text(run, "operator"),
                start,
                Text(run, "endTime"),
                stationTime,
                airtime,
                Real(run, "frequencyMHz"),
                Text(run, "toolVersion"),
                static_cast<int64_t>(rows.measurements.size()),
                static_cast<int64_t>(rows.steps.size()),
                record.dump()};
    return true;
}

}  // namespace line
