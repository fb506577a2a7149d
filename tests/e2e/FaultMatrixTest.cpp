// Every fault the simulated tester can show, against every procedure family:
// the run ends with the promised code and leaves results that cannot be read
// as a measurement, or (where the fault does not reach the family) it ends
// with 0 and real results. Either way, once the fault clears, the next run on
// the same handle measures again.
#include <cctype>
#include <cstdio>
#include <ostream>

#include "fault_families.h"
#include "fault_names.h"

namespace e2e {
namespace {

// What a cell of the matrix promises.
struct Expect {
    enum Kind { Code, NonZero, NotApplicable } kind;
    int code;
};
constexpr Expect C(int code) {
    return {Expect::Code, code};
}
constexpr Expect NZ{Expect::NonZero, 0};  // a code the switch layer or procedure chooses
constexpr Expect NA{Expect::NotApplicable,
                    0};  // 0 with real results, or any code with marked results

// Family columns, in the order of FaultFamilies().
enum Column {
    kPbSweep,
    kEtSweep,
    kGenericSweep,
    kTxSequence,
    kSingleCapture,
    kCw,
    kEtAttenuation,
    kZelbAttenuation,
    kZelbCapture,
    kPlayback,
    kColumns
};

struct Setting {
    const char* name;
    const char* value;  // "$key", "$read": the family's command prefixes; "$midway": half the
                        // commands of its run
};

struct FaultRow {
    const char* fault;
    std::vector<Setting> settings;
    bool beforeDetection;  // the fault acts on detection, so it is set before it
    Expect expect[kColumns];
};

// clang-format off
// Each row: the fault, its settings, whether it is set before detection, then
// one cell per family: C(code) the exact code, NZ a code the layers choose, NA
// the fault does not reach the family (0 with real results, or any code).
const FaultRow kRows[] = {
    //   PB sweep  ET sweep  generic   TX seq    single    CW        ET attn   Zelb attn Zelb cap  playback
    {"key command refused", {{"fail_command_prefix", "$key"}}, false,
        {NZ,       NZ,       NZ,       NZ,       NZ,       C(21),    NZ,       C(10),    NA,       C(13)}},
    // Status 0 with an error text: the library must not take it for success.
    {"key command error text", {{"error_text_prefix", "$key"}}, false,
        {NZ,       NZ,       NZ,       NZ,       NZ,       NZ,       NZ,       NZ,       NA,       NZ}},
    {"download rejected", {{"reject_download", "1"}}, false,
        {C(-104),  C(-104),  C(-104),  NZ,       NA,       NA,       NA,       NA,       NA,       NA}},
    {"sequence never finishes", {{"sequence_never_finishes", "1"}}, false,
        {C(1115),  C(1115),  C(1115),  C(6),     NA,       NA,       NA,       NA,       NA,       NA}},
    {"empty replies", {{"reply_fault", "empty"}, {"reply_fault_prefix", "$read"}}, false,
        {NZ,       NZ,       NZ,       NA,       NZ,       NZ,       NZ,       NZ,       NA,       NA}},
    {"garbled replies", {{"reply_fault", "garbled"}, {"reply_fault_prefix", "$read"}}, false,
        {NZ,       NZ,       NZ,       NA,       NZ,       NZ,       NZ,       NZ,       NA,       NA}},
    {"half replies", {{"reply_fault", "half"}, {"reply_fault_prefix", ""}}, false,
        {NZ,       C(-115),  C(14),    NZ,       NA,       NZ,       NZ,       NZ,       NA,       NA}},
    // Every reply runs on beyond its buffer: no terminator, fill behind the value.
    {"long replies", {{"reply_fault", "long"}, {"reply_fault_prefix", ""}}, false,
        {C(-104),  C(-115),  C(14),    C(-115),  C(-115),  C(21),    C(21),    C(10),    NA,       NA}},
    // Detection finds no detector: the box models are not connected.
    {"detector missing", {{"missing_detector", "1"}}, true,
        {NA,       NZ,       NZ,       NZ,       NZ,       NZ,       NZ,       NZ,       NZ,       NA}},
    {"SetRx refused", {{"refuse_operation", "SetRx"}}, false,
        {NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA}},
    {"SetTx refused", {{"refuse_operation", "SetTx"}}, false,
        {NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA}},
    {"SetTxRx refused", {{"refuse_operation", "SetTxRx"}}, false,
        {C(5),     NZ,       C(5),     NA,       C(5),     NA,       NA,       NA,       C(5),     NA}},
    {"Capture refused", {{"refuse_operation", "Capture"}}, false,
        {NA,       NA,       NA,       NA,       C(6),     NA,       NA,       NA,       NA,       NA}},
    {"ContCapture refused", {{"refuse_operation", "ContCapture"}}, false,
        {NA,       NA,       NA,       C(6),     NA,       NA,       NA,       NA,       NA,       NA}},
    {"ZelbEnable refused", {{"refuse_operation", "ZelbEnable"}}, false,
        {NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA,       C(8),     NA}},
    {"ZelbSetAttn refused", {{"refuse_operation", "ZelbSetAttn"}}, false,
        {NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA,       NZ,       NA}},
    {"link drops midway", {{"link_drops_after", "$midway"}}, false,
        {NZ,       NZ,       NZ,       NZ,       NZ,       NZ,       NZ,       NZ,       NZ,       NZ}},
    {"replies slower than polls", {{"slow_reply_ms", "80"}}, false,
        {NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA}},
    {"NaN samples", {{"nan_samples", "1"}}, false,
        {NA,       NA,       NA,       C(6),     C(6),     NA,       NA,       NA,       C(6),     NA}},
    {"TxDone flaps", {{"tx_done_flaps", "1"}}, false,
        {NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA,       NA}},
};
// clang-format on

// Commands and operations one clean run of `family` sends after detection.
unsigned long CommandsOfARun(const Family& family) {
    Station station(family.bench());
    EXPECT_EQ(station.Initialize(), 0) << family.name;
    const unsigned long before = station.tester->exchanges();
    family.run(station);
    return station.tester->exchanges() - before;
}

// The fault settings of `row` for `family`, their values filled in. Runs a
// probe station of its own, so it is called before the station under test
// exists (a station resets the library when it ends).
std::vector<std::pair<std::string, std::string>> Settings(const FaultRow& row,
                                                          const Family& family) {
    std::vector<std::pair<std::string, std::string>> settings;
    for (const Setting& s : row.settings) {
        std::string value = s.value;
        if (value == "$key") value = family.keyCommand;
        if (value == "$read") value = family.readCommand;
        if (value == "$midway") value = std::to_string(CommandsOfARun(family) / 2);
        settings.emplace_back(s.name, value);
    }
    return settings;
}

std::string Describe(const Outcome& o) {
    char text[300];
    std::snprintf(text, sizeof text, "code %d, %s, %s (%s)", o.rc,
                  o.measured ? "measured" : "not measured", o.marked ? "marked" : "not marked",
                  o.detail.c_str());
    return text;
}

// What is wrong with a run under the fault ("" = nothing).
std::string JudgeFaulty(const Expect& expect, const Outcome& o) {
    if (o.rc == 0) {
        if (!o.measured) return "0 with results nobody measured: " + Describe(o);
        if (expect.kind != Expect::NotApplicable)
            return "0 where a code is promised: " + Describe(o);
        return "";
    }
    if (expect.kind == Expect::Code && o.rc != expect.code)
        return "code " + std::to_string(o.rc) + " where " + std::to_string(expect.code) +
               " is promised: " + Describe(o);
    if (!o.marked) return "a code, but results that read as measured: " + Describe(o);
    return "";
}

// gtest names a failing row by its fault.
void PrintTo(const FaultRow& row, std::ostream* os) {
    *os << row.fault;
}

class FaultMatrixTest : public ::testing::TestWithParam<FaultRow> {};

TEST_P(FaultMatrixTest, EveryFamilyEndsWithACodeOrARealMeasurementAndTheNextRunMeasures) {
    const FaultRow& row = GetParam();
    const std::vector<Family>& families = FaultFamilies();
    ASSERT_EQ(families.size(), static_cast<size_t>(kColumns));
    for (size_t col = 0; col < families.size(); ++col) {
        const Family& family = families[col];
        const std::string cell = std::string(row.fault) + " x " + family.name + ": ";
        const auto settings = Settings(row, family);
        Station station(family.bench());
        if (!row.beforeDetection) {
            ASSERT_EQ(station.Initialize(), 0) << cell;
        }
        for (const auto& s : settings)
            ASSERT_TRUE(sim::SetFault(station.tester->faults(), s.first, s.second)) << s.first;
        // The fault may stop detection: what the procedure then returns is judged below.
        if (row.beforeDetection) station.Initialize();

        const std::string faulty = JudgeFaulty(row.expect[col], family.run(station));
        if (!faulty.empty()) ADD_FAILURE() << cell << faulty;

        station.tester->faults() = sim::Faults{};
        if (row.beforeDetection) {
            ASSERT_EQ(station.Initialize(), 0) << cell;
        }
        const Outcome cleared = family.run(station);
        if (cleared.rc != 0 || !cleared.measured)
            ADD_FAILURE() << cell << "after the fault cleared: " << Describe(cleared);
    }
}

std::string RowName(const ::testing::TestParamInfo<FaultRow>& info) {
    std::string name;
    for (const char* c = info.param.fault; *c != '\0'; ++c)
        name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, ::testing::ValuesIn(kRows), RowName);

}  // namespace
}  // namespace e2e
