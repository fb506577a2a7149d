// One entry of a receiver PER plan as the bench tool holds it: a range of
// target levels played with one waveform segment to one DUT port.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bench_tool {

// Longest plan the tool accepts (it runs in several sweeps).
constexpr int kMaxPlanSteps = 100000;

struct SweepEntry {
    int segment = 0;     // waveform segment, 0..31
    double start = 0.0;  // first target level, dBm
    double stop = 0.0;   // last target level, dBm
    double step = 0.0;   // step size, dB (a magnitude)
    int packets = 0;     // packets per step
    int port = 1;        // DUT port 1..4
    // Highest sensitivity that passes, dBm; none: the run's --limit.
    std::optional<double> limitDbm;
};

// The target levels of the entry, planned as the procedures plan them: from
// start towards stop in steps computed from the step number, ending with the
// first level that reaches or passes stop. One level when the step or the
// range is below 1e-5 dB.
std::vector<double> PlannedLevels(const SweepEntry& entry);

// Empty when the entry can be planned, else why not (a step of 0 dB only
// serves an entry of one level).
std::string CheckEntry(const SweepEntry& entry, int portCount);

// A request as the user writes it: one range for several ports. The
// defaults cover the sensitivity of receivers of the lowest OFDM rate.
struct SweepRequest {
    int segment = 0;
    double start = -84.0;
    double stop = -96.0;
    double step = 0.5;
    int packets = 200;
    std::vector<int> ports;  // empty: every port of the station
    std::optional<double> limitDbm;
};

// Empty when every entry of the request can be planned and it names no
// port twice, else why not.
std::string CheckRequest(const SweepRequest& request, int portCount);

// One entry per port, in request order and port order, so that every DUT
// port gets a PER of its own.
std::vector<SweepEntry> ExpandRequests(const std::vector<SweepRequest>& requests, int portCount);

// The sensitivity limit of the curve of (port, segment): the limit its
// entries give, else `fallback`.
std::optional<double> CurveLimit(const std::vector<SweepEntry>& entries, int port, int segment,
                                 std::optional<double> fallback);

// Empty, or why two entries of one port and segment give different limits.
std::string CheckEntryLimits(const std::vector<SweepEntry>& entries);

// Reads a plan file: a JSON array of entries (or an object whose "entries"
// holds it, such as the plan of a sweep's record, or the record itself), up to 30 entries, each
// with "from" and "to" (required), and "step", "packets", "segment", "ports" and "limit" (missing
// ones take the defaults of SweepRequest: 0.5 dB, 200, 0, every port, the --limit given). A key
// given twice, an empty "ports" and a number beyond a double are refused with the entry named.
// Returns an empty text on success, else what is wrong.
std::string LoadPlanFile(const std::string& path, std::vector<SweepRequest>& requests);

}  // namespace bench_tool
