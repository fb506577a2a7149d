// What every command that runs receiver sweeps shares: the station set up
// from the sweep options, the split of a plan's timing, and the records
// written from the measured steps (table and summary on stdout, CSV, JSON,
// plot).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "plan/sweep_split.h"
#include "report/per_plot.h"
#include "report/sweep_report.h"
#include "station/station.h"
#include "sweep/step_result.h"

namespace bench_tool {

// Checks that every output file the options name can be written: kExitOk,
// or kExitUsage with each reason on err ("dizevizi <command>: ...").
int CheckOutputs(const SweepOptions& s, const char* command, std::ostream& err);

// Sets the frequency and the DUT port offsets of an opened station: kExitOk
// or kExitFailure (reported on err).
int PrepareStation(const Options& options, Station& station, std::ostream& err);

// The timing the plan split works with: the model's wait, the latency and
// the packet airtime (the simulator's, or --airtime-us).
SweepTiming TimingOf(const Station& station, const SweepOptions& s);

ReportContext ContextOf(const Options& options, const Station& station);

// The plot of the curves, titled for the station and the first entry.
PlotContent PlotOf(const Station& station, const SweepEntry& first, const SweepOptions& s,
                   const std::vector<PortCurve>& curves);

// Writes the table on out and every file asked for: kExitOk, or
// kExitFailure when a file could not be written (each reason on err).
int WriteRecords(const SweepOptions& s, const char* command, const std::vector<StepResult>& results,
                 const std::vector<PortCurve>& curves, const ReportContext& ctx,
                 const PlotContent& plot, std::ostream& out, std::ostream& err);

}  // namespace bench_tool
