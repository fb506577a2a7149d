// Interim: the simulator's fault kinds by text name, until the simulator's
// own table (sim/fault_names.h, same declarations) is merged. Delete this
// file and fault_names.cpp beside it then.
#pragma once

#include <string>
#include <vector>

#include "bench.h"

namespace sim {

struct FaultName {
    const char* name;
    const char* values;  // what the value may be, for help texts
    // Sets the field from `value`; false (field unchanged) when the value is
    // not one the fault takes.
    bool (*set)(Faults& faults, const std::string& value);
};

const std::vector<FaultName>& FaultNames();

}  // namespace sim
