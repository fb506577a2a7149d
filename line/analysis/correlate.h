// Station-to-station correlation against a golden unit: each station
// port's mean deviation of the golden unit's sensitivity from the line's
// reference (the median over station ports, per segment), and the
// power-level offset that takes it away, as an offset file the bench tool
// reads with --offsets-file. On the simulated stations a power-level offset
// of +x dB moves a port's reading by +x dB, so a port that reads d dB high
// gets -d.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/line_reads.h"

namespace line {

struct PortDeviation {
    std::string stationId;
    int port = 0;
    int runs = 0;
    double deviationDb = 0.0;
};

struct Correlation {
    std::string golden;
    std::vector<PortDeviation> ports;
    double spreadDb = 0.0;  // standard deviation of the deviations over the station ports
};

// The golden unit's deviations; false with the reason in `why` when the
// store holds no measured sensitivity of it.
bool Correlate(const std::vector<SensitivityRow>& rows, const std::string& golden,
               Correlation& result, std::string& why);

// The offset file: {"golden", "stations": [{"station", "offsetsDb": [4],
// "deviationDb": [4], "runs": [4]}]}.
nlohmann::json OffsetFile(const Correlation& c);

// The four port offsets of a station from an offset file: the entry of
// `stationId`, or, with no id given, the file's only entry. False with the
// reason in `why`.
bool OffsetsOfStation(const nlohmann::json& file, const std::string& stationId,
                      std::array<double, 4>& offsets, std::string& why);

}  // namespace line
