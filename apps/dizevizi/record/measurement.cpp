/*
 * Settles what became of a measurement and turns the result into a name and a JSON object. Judged
 * and NotMeasured take a copy and return it with value, outcome and note in agreement, and
 * RunOutcome then folds those outcomes into one without comparing values again.
 */
#include "record/measurement.h"

namespace bench_tool {

const char* OutcomeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::Pass:
            return "pass";
        case Outcome::Fail:
            return "fail";
        case Outcome::NotMeasured:
            break;
    }
    return "not measured";
}

bool Limits::Holds(double value) const {
    // Both bounds are inclusive, and without bounds any value holds. A NaN fails as soon as one
    // bound is set, because comparisons with it are false.
    return (!low || value >= *low) && (!high || value <= *high);
}

Limits Band(const std::vector<double>& lowHigh) {
    Limits limits;
    // A list of any other length leaves both ends open, so Holds accepts everything.
    if (lowHigh.size() == 2) {
        limits.low = lowHigh[0];
        limits.high = lowHigh[1];
    }
    return limits;
}

Measurement Judged(Measurement m, const std::string& missingNote) {
    if (!m.value) {
        m.outcome = Outcome::Fail;
        m.note = missingNote;
    } else {
        m.outcome = m.limits.Holds(*m.value) ? Outcome::Pass : Outcome::Fail;
    }
    return m;
}

Measurement NotMeasured(Measurement m, const std::string& why) {
    m.value.reset();
    m.outcome = Outcome::NotMeasured;
    m.note = why;
    return m;
}

Outcome RunOutcome(const std::vector<Measurement>& measurements) {
    if (measurements.empty()) return Outcome::Fail;
    for (const Measurement& m : measurements)
        if (m.outcome != Outcome::Pass) return Outcome::Fail;
    return Outcome::Pass;
}

std::string MeasurementName(const Measurement& m) {
    std::string name = m.name;
    // Segments count from 0, while ports and steps use 0 for none, hence the different tests. A
    // "cw_level" at port 3 with repeat 2 and no segment or step becomes "cw_level.port3.repeat2".
    if (m.port > 0) name += ".port" + std::to_string(m.port);
    if (m.segment >= 0) name += ".segment" + std::to_string(m.segment);
    if (m.step > 0) name += ".step" + std::to_string(m.step);
    if (m.repeat > 1) name += ".repeat" + std::to_string(m.repeat);
    return name;
}

nlohmann::json MeasurementJson(const Measurement& m) {
    using nlohmann::json;
    json j = {{"name", MeasurementName(m)},
              {"kind", m.name},
              {"unit", m.unit},
              {"outcome", OutcomeText(m.outcome)}};
    // The key is written even without a value, as null, unlike the dimensions below, which are
    // left out when they do not apply.
    j["value"] = m.value ? json(*m.value) : json(nullptr);
    if (m.port > 0) j["port"] = m.port;
    if (m.segment >= 0) j["segment"] = m.segment;
    if (m.step > 0) j["step"] = m.step;
    j["repeat"] = m.repeat;
    json limits = json::object();
    if (m.limits.low) limits["low"] = *m.limits.low;
    if (m.limits.high) limits["high"] = *m.limits.high;
    j["limits"] = limits;
    if (!m.note.empty()) j["note"] = m.note;
    // Copied last, so a field in extra replaces one of the same key set above. A
    // default-constructed extra is null, not an object, and is skipped.
    if (m.extra.is_object())
        for (auto it = m.extra.begin(); it != m.extra.end(); ++it) j[it.key()] = it.value();
    return j;
}

}  // namespace bench_tool
