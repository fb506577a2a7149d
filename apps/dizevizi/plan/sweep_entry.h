// One entry of a receiver PER plan as the bench tool holds it: a range of
// target levels played with one waveform segment to one DUT port.
#pragma once

#include <string>
#include <vector>

namespace bench_tool {

// Limits the receiver procedures put on one sweep.
constexpr int kMaxSweepEntries = 30;
constexpr int kMaxEntrySteps = 200;
constexpr int kMaxSweepSteps = 256;
// Longest plan the tool accepts (it runs in several sweeps).
constexpr int kMaxPlanSteps = 100000;

struct SweepEntry {
    int segment = 0;     // waveform segment, 0..31
    double start = 0.0;  // first target level, dBm
    double stop = 0.0;   // last target level, dBm
    double step = 0.0;   // step size, dB (a magnitude)
    int packets = 0;     // packets per step
    int port = 1;        // DUT port 1..4
};

// The target levels of the entry, planned as the procedures plan them: from
// start towards stop in steps computed from the step number, ending with the
// first level that reaches or passes stop. One level when the step or the
// range is below 1e-5 dB.
std::vector<double> PlannedLevels(const SweepEntry& entry);

// Empty when the entry can be planned, else why not.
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
};

// Empty when every entry of the request can be planned and it names no
// port twice, else why not.
std::string CheckRequest(const SweepRequest& request, int portCount);

// One entry per port, in request order and port order, so that every DUT
// port gets a PER of its own.
std::vector<SweepEntry> ExpandRequests(const std::vector<SweepRequest>& requests, int portCount);

// Reads a plan file: a JSON array of entries (or an object whose "entries"
// holds it), each with "from", "to", "step", "packets", "segment" and
// "ports", up to 30 entries; missing fields take the defaults of
// SweepRequest. Returns an empty text on success, else what is wrong.
std::string LoadPlanFile(const std::string& path, std::vector<SweepRequest>& requests);

}  // namespace bench_tool
