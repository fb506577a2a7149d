// A judged measurement of a run, as station software keeps it: its kind and
// dimensions (port, segment, step, repeat), a value with its unit, the
// limits it is compared with and the outcome.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace bench_tool {

// NotMeasured: the run ended (a failed call, a stop) before the
// measurement was completed; it is neither passed nor failed.
enum class Outcome { Pass, Fail, NotMeasured };

// "pass", "fail" or "not measured".
const char* OutcomeText(Outcome outcome);

// A band a value must lie in; an absent end does not bound it.
struct Limits {
    std::optional<double> low, high;
    bool Holds(double value) const;
    bool Empty() const { return !low && !high; }
};

// The band of a "--limit LOW,HIGH" option; no bounds when it is not given.
Limits Band(const std::vector<double>& lowHigh);

struct Measurement {
    std::string name;             // the kind: "sensitivity", "dut_power", "cw_level", ...
    int port = 0;                 // DUT port 1..4, 0: none
    int segment = -1;             // waveform segment, -1: none
    int repeat = 1;               // which of the --repeat runs, from 1
    int step = 0;                 // step of a TX sequence, from 1; 0: none
    std::optional<double> value;  // absent when nothing was measured
    std::string unit;
    Limits limits;
    Outcome outcome = Outcome::Pass;
    std::string note;      // why the outcome is what it is, where that is not plain
    nlohmann::json extra;  // fields of this kind of measurement (rate, PER limit, ...)
};

// A measured value judged against the limits: pass inside them, fail
// outside, fail with `missingNote` when there is no value.
Measurement Judged(Measurement m, const std::string& missingNote);

// The measurement marked as not taken, with why (its value dropped).
Measurement NotMeasured(Measurement m, const std::string& why);

// Pass when every measurement passes (and there is at least one); a
// measurement not taken is no pass.
Outcome RunOutcome(const std::vector<Measurement>& measurements);

// The name that tells the measurement apart from every other of its run:
// the kind followed by its dimensions, "sensitivity.port1.segment0",
// "dut_power.port1.step2", "cw_level.port3"; ".repeat2" on from the second
// repeat.
std::string MeasurementName(const Measurement& m);

// {"name", "kind", "port", ..., "value", "unit", "limits", "outcome", ...}
// and the fields of its kind.
nlohmann::json MeasurementJson(const Measurement& m);

}  // namespace bench_tool
