#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "commands/commands.h"
#include "commands/sweep_records.h"
#include "plan/sweep_split.h"
#include "report/text_format.h"
#include "sweep/sweep_runner.h"

namespace bench_tool {

namespace {

int Usage(std::ostream& err, const std::string& why) {
    err << "dizevizi sweep: " << why << "\n";
    return kExitUsage;
}

}  // namespace

int RunSweep(const Options& options, std::ostream& out, std::ostream& err) {
    const SweepOptions& s = options.sweep;
    std::vector<SweepRequest> requests{s.single};
    if (!s.planFile.empty()) {
        std::string why = LoadPlanFile(s.planFile, requests);
        if (!why.empty()) return Usage(err, why);
    }
    if (CheckOutputs(s, "sweep", err) != kExitOk) return kExitUsage;

    Station station;
    int status = OpenStation(options.station, requests.front().segment, station, err);
    if (status != kExitOk) return status;

    for (size_t r = 0; r < requests.size(); ++r) {
        std::string why = CheckRequest(requests[r], station.portCount());
        if (why.empty()) continue;
        // A plan's entries are named by their place in the file.
        if (!s.planFile.empty())
            why = TextFormat("%s, entry %zu: %s", s.planFile.c_str(), r + 1, why.c_str());
        return Usage(err, why);
    }
    const std::vector<SweepEntry> entries = ExpandRequests(requests, station.portCount());
    status = PrepareStation(options, station, err);
    if (status != kExitOk) return status;

    std::vector<SweepPart> parts;
    std::string why = SplitPlan(entries, TimingOf(station, s), parts);
    if (!why.empty()) return Usage(err, why);

    SweepRun run;
    run.triggerDbm = s.triggerDbm;
    run.progress = s.progress || isatty(fileno(stderr)) != 0;
    std::vector<StepResult> results;
    int rc = RunSweeps(station, parts, run, results, err, err);
    if (results.empty()) return kExitFailure;

    const ReportContext ctx = ContextOf(options, station);
    const std::vector<PortCurve> curves = PortCurves(results, s.perLimit);
    status = WriteRecords(s, "sweep", results, curves, ctx,
                          PlotOf(station, entries.front(), s, curves), out, err);
    out << "\n";
    WriteSummary(out, curves, ctx);
    if (rc != 0) return kExitFailure;
    return status;
}

}  // namespace bench_tool
