// --offsets-file FILE: the port calibration "dizevizi line correlate"
// wrote for the station the run is recorded under. Each port's value is what
// its path reads off the line: the library plays it as the port's offset
// (HXEXT_MpsSetDutPortPowerLevelOffset), so that the DUT gets the target
// level, and the station takes it off the levels the readers report.
#pragma once

#include <ostream>
#include <string>

namespace bench_tool {

class Station;

// kExitOk; kExitUsage when the file cannot be read or holds no offsets for
// this station; kExitFailure when the library refuses them (reported on err).
// `stationId` is the station the run is recorded under (--station-id).
int ApplyOffsetsFile(const std::string& path, const std::string& stationId, Station& station,
                     std::ostream& err);

}  // namespace bench_tool
