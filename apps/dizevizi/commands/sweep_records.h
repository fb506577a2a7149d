// What the commands that run receiver sweeps share: the station set up from
// the sweep options, the timing the plan split works with, and, for the
// commands that run rounds of sweeps (sensitivity, verify), the run record
// and the files a sweep writes, made from the steps of every round.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "plan/sweep_split.h"
#include "record/measurement.h"
#include "record/run_record.h"
#include "station/station.h"
#include "sweep/step_result.h"

namespace bench_tool {

// Sets the frequency and the DUT port offsets of an opened station: kExitOk
// or kExitFailure (reported on err).
int PrepareStation(const Options& options, Station& station, std::ostream& err);

// The timing the plan split works with: the model's wait, the latency and
// the packet airtime (the simulator's, or --airtime-us).
SweepTiming TimingOf(const Station& station, const SweepOptions& s);

// The rates of the station's waveform segments, Mb/s.
std::vector<double> SegmentRates(const Station& station);

// What a command of rounds hands over to be written.
struct RoundRecordContent {
    const char* command = "";
    std::vector<StepResult> steps;  // of every round, in order
    std::vector<Measurement> measurements;
    std::vector<PortCurve> curves;   // for the plot
    std::vector<std::string> lines;  // printed after the table, before the outcome
    bool callFailed = false;
};

// Prints the table, the line of each sensitivity measurement (as sweep
// does), the lines and the outcome, and writes the CSV, JSON,
// HTML and plot files the options ask for, as sweep does. Returns the exit
// status: kExitFailure for a failed call or write, kExitMeasuredFail when a
// measurement fails, else kExitOk.
int WriteRoundRecords(const Options& options, const Station& station, RunRecord& run,
                      const RoundRecordContent& content, std::ostream& out, std::ostream& err);

}  // namespace bench_tool
