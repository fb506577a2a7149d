// What the commands that run receiver sweeps share: the station set up from
// the sweep options, the timing the plan split works with, and, for the
// commands that run rounds of sweeps (sensitivity, verify), the run record
// and the files a sweep writes, made from the steps of every round.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "adaptive/station_rounds.h"
#include "cli/options.h"
#include "plan/sweep_split.h"
#include "record/measurement.h"
#include "record/run_record.h"
#include "station/station.h"
#include "sweep/step_result.h"
#include "sweep/sweep_runner.h"

namespace bench_tool {

// Sets the frequency and the DUT port offsets of an opened station: kExitOk
// or kExitFailure (reported on err).
int PrepareStation(const Options& options, Station& station, std::ostream& err);

// The timing the plan split works with: the model's wait, the latency and
// the packet airtime (the simulator's, or --airtime-us).
SweepTiming TimingOf(const Station& station, const SweepOptions& s);

// The rates of the station's waveform segments, Mb/s.
std::vector<double> SegmentRates(const Station& station);

// Opens the station for a command of rounds (sensitivity, verify): the
// DUT's sensitivity at the first segment, one target per port of `probe`
// and segment (the request checked), the frequency and offsets set, and the
// station and segments in the run record. kExitOk, or the status to exit
// with (the reason on err).
int OpenRoundStation(const Options& options, const char* command, const SweepRequest& probe,
                     Station& station, std::vector<RoundTarget>& targets, RunRecord& run,
                     std::ostream& err);

// How the rounds' sweeps run: the trigger level and the progress lines.
SweepRun RoundSweepRun(const SweepOptions& s);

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
