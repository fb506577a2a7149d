// The fewest packets any method needs to estimate the level of the PER
// limit on a logistic waterfall to a given p95 error: one packet at a level
// where the PER is p carries p (1 - p) / scale^2 of Fisher information
// about the crossing when the slope is known. With the slope unknown the
// best design plays two levels; the bound is that design's.
#pragma once

namespace goals {

struct InformationBound {
    double knownSlope = 0.0;    // packets
    double unknownSlope = 0.0;  // packets
};

// For the waterfall of `scaleDb` (dB per logit) whose crossing is at PER
// `limit`, and a normal error of p95 `p95Db`.
InformationBound BoundPackets(double scaleDb, double limit, double p95Db);

}  // namespace goals
