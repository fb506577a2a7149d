// Receiver sensitivity from a measured PER curve: the level at which the PER
// crosses the limit, interpolated linearly between the two steps around the
// crossing.
#pragma once

#include <vector>

namespace bench_tool {

struct CurvePoint {
    double levelDbm;    // level the DUT port received
    double perPercent;  // packet error rate there
};

struct Sensitivity {
    enum class Kind {
        Found,       // levelDbm holds the crossing
        NotReached,  // the PER stays above the limit at every level swept
        BelowRange,  // the PER is within the limit at every level swept
        NoData,      // no step measured
    };
    Kind kind = Kind::NoData;
    double levelDbm = 0.0;
};

// The measured curve of one DUT port at one waveform segment (one rate) and
// its sensitivity.
struct PortCurve {
    int port = 1;     // DUT port 1..4
    int segment = 0;  // waveform segment
    double rateMbps = 0.0;
    int repeat = 1;  // which run of a repeated plan, from 1
    std::vector<CurvePoint> points;
    Sensitivity sensitivity;
};

// Walks the curve from its highest level down to the first step whose PER is
// above the limit and interpolates between it and the step above. The points
// may come in any order; a step exactly at the limit is the crossing.
Sensitivity FindSensitivity(std::vector<CurvePoint> points, double limitPercent);

// The word the reports use for a kind: "found", "not reached", "below range"
// or "no data".
const char* SensitivityKindText(Sensitivity::Kind kind);

}  // namespace bench_tool
