// The station's fields by name: one row per field the C API can set and
// read, each with its range and whether the simulator reads it only when the
// tester is built. Rows of per-port and per-segment fields are made once per
// port and segment ("dut1.tx_power_dbm" ... "dut4.tx_power_dbm").
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench.h"
#include "duved.h"

namespace simapi {

// What a field acts on: the simulator's configuration and the generator and
// analyser settings of the tester handle (before the handle exists, the
// station's own copies, applied when it is built).
struct FieldTarget {
    sim::Bench& bench;
    DuvedVsgPort& vsgPort;
    DuvedVsaPort& vsaPort;
    double& vsgFreqHz;
    double& vsaFreqHz;
    // The text each fault field was last set to.
    std::map<std::string, std::string>& faultTexts;
};

struct Field {
    std::string name;
    // The simulator reads it once, when the tester is built.
    bool fixedAtStart = false;
    // Takes a number (DZSIM_SetNumber); fields of named choices do not.
    bool numeric = true;
    std::function<std::string(const FieldTarget&)> get;
    // Sets the field from its text; false (and why) for a value it refuses,
    // leaving the field as it was.
    std::function<bool(FieldTarget&, const std::string&, std::string&)> set;
};

// Every field, in the order DZSIM_FieldName lists them.
const std::vector<Field>& Fields();
// The field of that exact name, or null.
const Field* FindField(const std::string& name);

// The fault kinds of the simulator as fields "fault.<kind>".
std::vector<Field> FaultFields();

// Row makers shared by the field tables.
using NumberRef = std::function<double&(const FieldTarget&)>;
using FlagRef = std::function<bool&(const FieldTarget&)>;
Field NumberField(const std::string& name, bool fixed, double low, double high, NumberRef ref);
Field FlagField(const std::string& name, bool fixed, FlagRef ref);
// A field of named choices stored as an int-valued enum.
Field ChoiceField(const std::string& name, bool fixed,
                  std::vector<std::pair<std::string, int>> choices,
                  std::function<int(const FieldTarget&)> get,
                  std::function<void(const FieldTarget&, int)> set);

}  // namespace simapi
