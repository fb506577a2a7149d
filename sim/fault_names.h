// The faults of the simulated tester by text name, so that command lines and
// callers outside C++ can switch them without knowing the Faults record:
//
//   sim::SetFault(tester.faults(), "refuse_operation", "SetTx,Capture");
//   sim::SetFault(tester.faults(), "link_drops_after", "40");
//   sim::SetFault(tester.faults(), "link_drops_after", "");   // back to off
//
// An empty value puts a fault back to its default (off). A new fault kind
// needs one row in the table of fault_names.cpp.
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

// Every fault kind, one row each.
const std::vector<FaultName>& FaultNames();

// Sets the fault named `name` from `value`; false for an unknown name or a
// value the fault does not take (nothing changes then).
bool SetFault(Faults& faults, const std::string& name, const std::string& value);

// The tester operations refusedOperations may name.
const std::vector<std::string>& RefusableOperations();

}  // namespace sim
