// --offsets-file FILE: the port power-level offsets "dizevizi line
// correlate" wrote, applied through HXEXT_MpsSetDutPortPowerLevelOffset for
// the station the run is recorded under.
#pragma once

#include <ostream>
#include <string>

namespace bench_tool {

// kExitOk; kExitUsage when the file cannot be read or holds no offsets for
// this station; kExitFailure when the library refuses them (reported on err).
int ApplyOffsetsFile(const std::string& path, std::ostream& err);

}  // namespace bench_tool
