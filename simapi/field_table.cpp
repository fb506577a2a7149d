#include "field_table.h"

#include <cstdint>

#include "field_values.h"

namespace simapi {

namespace {

// Makes a row for a whole number from 0 to high. The two accessors are captured by value because
// the row outlives this call; numeric keeps its default of true, so DZSIM_SetNumber may use the
// row.
Field UnsignedField(const std::string& name, bool fixed, uint64_t high,
                    std::function<uint64_t(const FieldTarget&)> get,
                    std::function<void(const FieldTarget&, uint64_t)> set) {
    Field f;
    f.name = name;
    f.fixedAtStart = fixed;
    f.get = [get](const FieldTarget& t) { return FormatUnsigned(get(t)); };
    f.set = [high, set](FieldTarget& t, const std::string& text, std::string& why) {
        uint64_t value = 0;
        // Parsing fills a local first, so a refused text never reaches the target. With high
        // 10000, "10000" is stored while "10001", "-1" and "5.0" only fill in why.
        if (!ParseUnsigned(text, 0, high, value)) {
            why = "takes a whole number from 0 to " + FormatUnsigned(high);
            return false;
        }
        set(t, value);
        return true;
    };
    return f;
}

// The generator port is an int record member: 1 off, 2 left, 3 right.
Field GeneratorPortField() {
    Field f = ChoiceField(
        "tester.vsg_port", false,
        {{"1", HXV_PORT_OFF}, {"2", HXV_PORT_LEFT}, {"3", HXV_PORT_RIGHT}},
        [](const FieldTarget& t) { return t.vsgPort.port; },
        [](const FieldTarget& t, int port) { t.vsgPort.port = port; });
    f.numeric = true;
    return f;
}

// The enable members of the port records are ints: 0 off, 1 on.
Field EnabledField(const std::string& name, std::function<int&(const FieldTarget&)> ref) {
    // Only "0" and "1" have names here, so the getter folds a non-zero member, say 5 written
    // straight to the tester handle, into 1. Otherwise the value would match no choice.
    Field f = ChoiceField(
        name, false, {{"0", 0}, {"1", 1}},
        [ref](const FieldTarget& t) { return ref(t) != 0 ? 1 : 0; },
        [ref](const FieldTarget& t, int on) { ref(t) = on; });
    f.numeric = true;
    return f;
}

// One frequency for generator and analyser, as a station tunes both.
Field FrequencyField() {
    // The limits are in MHz while the member is in Hz. NumberField supplies the range check and
    // the store, and both closures are then replaced to convert the unit.
    Field f = NumberField("tester.freq_mhz", false, 1.0, 10000.0,
                          [](const FieldTarget& t) -> double& { return t.vsgFreqHz; });
    f.get = [](const FieldTarget& t) { return FormatNumber(t.vsgFreqHz / 1e6); };
    // Copied before f.set is replaced, because the new setter calls the old one.
    auto setMHz = f.set;
    // The old setter leaves the MHz figure in vsgFreqHz, and the scaling must follow at once:
    // "2442" passes the 1 to 10000 check, is stored as 2442, becomes 2442000000 and is then copied
    // to the analyser. A refused text returns before the scaling, which would otherwise multiply
    // the old frequency again.
    f.set = [setMHz](FieldTarget& t, const std::string& text, std::string& why) {
        if (!setMHz(t, text, why)) return false;
        t.vsgFreqHz *= 1e6;
        t.vsaFreqHz = t.vsgFreqHz;
        return true;
    };
    return f;
}

// A number member of the per-port or per-segment records.
template <class Record>
struct MemberField {
    // Kept as a bare pointer, so it must outlive the row building; the callers pass string
    // literals.
    const char* suffix;
    double low, high;
    double Record::*member;
};

// One field "<prefix><first + i>.<suffix>" per member and record i of
// `count`, record i reached through `pick`.
template <class Record>
void AddMemberFields(std::vector<Field>& rows, const std::string& prefix, size_t count,
                     size_t first, const std::vector<MemberField<Record>>& members,
                     std::function<Record&(const FieldTarget&, size_t)> pick) {
    for (size_t i = 0; i < count; ++i)
        for (const MemberField<Record>& m : members) {
            double Record::*member = m.member;
            rows.push_back(NumberField(
                prefix + std::to_string(first + i) + "." + m.suffix, false, m.low, m.high,
                [pick, i, member](const FieldTarget& t) -> double& { return pick(t, i).*member; }));
        }
}

void AddPortFields(std::vector<Field>& rows) {
    AddMemberFields<sim::DutPort>(
        rows, "dut", 4, 1,
        {{"sensitivity_offset_db", -40.0, 40.0, &sim::DutPort::sensitivityOffsetDb},
         {"waterfall_db", 0.1, 20.0, &sim::DutPort::waterfallDb},
         {"tx_power_dbm", -60.0, 40.0, &sim::DutPort::txPowerDbm},
         {"tx_error_db", -10.0, 10.0, &sim::DutPort::txErrorDb}},
        [](const FieldTarget& t, size_t p) -> sim::DutPort& { return t.bench.dut[p]; });
    for (size_t p = 0; p < 4; ++p)
        rows.push_back(NumberField(
            "zelb" + std::to_string(p + 1) + ".attn_deviation_db", false, -20.0, 20.0,
            [p](const FieldTarget& t) -> double& { return t.bench.zelbAttnDeviationDb[p]; }));
}

void AddSegmentFields(std::vector<Field>& rows) {
    // Segments are named from 0, unlike ports. The number of rows comes from the default segments,
    // not from a station's bench, so the lookup uses the checked at(): a bench with fewer segments
    // raises an exception, which Guarded reports as DZSIM_ERR_INTERNAL.
    AddMemberFields<sim::WaveSegment>(
        rows, "segment", sim::DefaultSegments().size(), 0,
        {{"sensitivity_dbm", -150.0, 0.0, &sim::WaveSegment::sensitivityDbm},
         {"airtime_us", 1.0, 100000.0, &sim::WaveSegment::airtimeUs},
         {"gap_us", 0.0, 100000.0, &sim::WaveSegment::gapUs}},
        [](const FieldTarget& t, size_t s) -> sim::WaveSegment& { return t.bench.segments.at(s); });
}

std::vector<Field> BuildFields() {
    std::vector<Field> rows;
    rows.push_back(UnsignedField(
        "seed", true, UINT64_MAX, [](const FieldTarget& t) { return t.bench.seed; },
        [](const FieldTarget& t, uint64_t v) { t.bench.seed = v; }));
    rows.push_back(FlagField("real_time", true,
                             [](const FieldTarget& t) -> bool& { return t.bench.realTime; }));
    rows.push_back(
        NumberField("box_error_scale", true, 0.0, 10.0,
                    [](const FieldTarget& t) -> double& { return t.bench.boxErrorScale; }));
    rows.push_back(ChoiceField(
        "eeprom", true,
        {{"version2", static_cast<int>(sim::EepromContent::Version2)},
         {"version1", static_cast<int>(sim::EepromContent::Version1)},
         {"erased", static_cast<int>(sim::EepromContent::Erased)},
         {"unknown_version", static_cast<int>(sim::EepromContent::UnknownVersion)}},
        [](const FieldTarget& t) { return static_cast<int>(t.bench.eeprom); },
        [](const FieldTarget& t, int v) { t.bench.eeprom = static_cast<sim::EepromContent>(v); }));
    rows.push_back(UnsignedField(
        "latency_ms", false, 10000, [](const FieldTarget& t) { return t.bench.latencyMs; },
        [](const FieldTarget& t, uint64_t v) { t.bench.latencyMs = static_cast<unsigned>(v); }));
    rows.push_back(
        NumberField("capture_sample_rate_hz", false, 1e3, 1e8,
                    [](const FieldTarget& t) -> double& { return t.bench.captureSampleRateHz; }));
    AddPortFields(rows);
    AddSegmentFields(rows);
    rows.push_back(EnabledField("tester.vsg_enabled",
                                [](const FieldTarget& t) -> int& { return t.vsgPort.enabled; }));
    rows.push_back(GeneratorPortField());
    rows.push_back(EnabledField("tester.vsa_enabled",
                                [](const FieldTarget& t) -> int& { return t.vsaPort.enabled; }));
    rows.push_back(NumberField("tester.vsa_level_dbm", false, -80.0, 40.0,
                               [](const FieldTarget& t) -> double& { return t.vsaPort.rfAmplDb; }));
    rows.push_back(FrequencyField());
    for (Field& f : FaultFields()) rows.push_back(std::move(f));
    return rows;
}

}  // namespace

const std::vector<Field>& Fields() {
    // Built on the first call, with concurrent first calls waiting for it, and never changed
    // afterwards. That is what lets FindField return pointers into it.
    static const std::vector<Field> rows = BuildFields();
    return rows;
}

// Compares in table order and with letter case, so "Seed" is not found. Callers holding a C string
// must rule out null before it converts to std::string.
const Field* FindField(const std::string& name) {
    for (const Field& f : Fields())
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace simapi
