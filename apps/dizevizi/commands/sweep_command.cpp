#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "DIzevIzi.h"
#include "bench.h"
#include "commands/commands.h"
#include "plan/sweep_split.h"
#include "report/per_plot.h"
#include "report/sweep_report.h"
#include "report/text_format.h"
#include "station/return_codes.h"
#include "sweep/sweep_runner.h"

namespace bench_tool {

namespace {

int Usage(std::ostream& err, const std::string& why) {
    err << "dizevizi sweep: " << why << "\n";
    return kExitUsage;
}

std::string PlotSubtitle(const Station& station, const std::vector<SweepEntry>& entries,
                         const SweepOptions& s) {
    std::string text = ModelTypeName(station.modelType());
    if (!station.serial().empty()) text += " " + station.serial();
    const SweepEntry& first = entries.front();
    const auto& segments = station.bench().segments;
    if (static_cast<size_t>(first.segment) < segments.size())
        text += TextFormat(", segment %d (%g Mb/s)", first.segment,
                           segments[static_cast<size_t>(first.segment)].rateMbps);
    text += TextFormat(", %d packets per step, %g MHz", first.packets, s.freqMHz);
    return text;
}

int WriteOutputs(const SweepOptions& s, const std::vector<StepResult>& results,
                 const std::vector<PortCurve>& curves, const ReportContext& ctx,
                 const PlotContent& plot, std::ostream& err) {
    std::string why;
    if (!s.csvFile.empty()) {
        std::ostringstream csv;
        WriteCsv(csv, results);
        why = WriteFile(s.csvFile, csv.str());
    }
    if (why.empty() && !s.jsonFile.empty()) {
        std::ostringstream json;
        WriteJson(json, results, curves, ctx);
        why = WriteFile(s.jsonFile, json.str());
    }
    if (why.empty() && !s.plotFile.empty()) why = WriteFile(s.plotFile, RenderPerPlot(plot));
    if (why.empty()) return kExitOk;
    err << "dizevizi sweep: " << why << "\n";
    return kExitFailure;
}

}  // namespace

int RunSweep(const Options& options, std::ostream& out, std::ostream& err) {
    const SweepOptions& s = options.sweep;
    std::vector<SweepRequest> requests{s.single};
    if (!s.planFile.empty()) {
        std::string why = LoadPlanFile(s.planFile, requests);
        if (!why.empty()) return Usage(err, why);
    }

    Station station;
    int status = OpenStation(options.station, requests.front().segment, station, err);
    if (status != kExitOk) return status;
    station.SetFrequencyMHz(s.freqMHz);

    const std::vector<SweepEntry> entries = ExpandRequests(requests, station.portCount());
    for (const SweepEntry& e : entries) {
        std::string why = CheckEntry(e, station.portCount());
        if (!why.empty()) return Usage(err, why);
    }
    if (!s.offsets.empty()) {
        int rc = HXEXT_MpsSetDutPortPowerLevelOffset(s.offsets[0], s.offsets[1], s.offsets[2],
                                                     s.offsets[3]);
        if (rc != 0) {
            ReportFailure(err, "HXEXT_MpsSetDutPortPowerLevelOffset", rc);
            return kExitFailure;
        }
    }

    SweepTiming timing;
    timing.kind = station.sweepKind();
    timing.latencyMs = station.latencyMs();
    timing.packetUs = s.airtimeUs > 0.0 ? std::vector<double>(32, s.airtimeUs) : station.PacketUs();
    std::vector<SweepPart> parts;
    std::string why = SplitPlan(entries, timing, parts);
    if (!why.empty()) return Usage(err, why);

    SweepRun run;
    run.triggerDbm = s.triggerDbm;
    run.progress = s.progress || isatty(fileno(stderr)) != 0;
    std::vector<StepResult> results;
    int rc = RunSweeps(station, parts, run, results, err, err);
    if (results.empty()) return kExitFailure;

    ReportContext ctx;
    ctx.model = options.station.model;
    ctx.modelType = station.modelType();
    ctx.modelName = ModelTypeName(station.modelType());
    ctx.serial = station.serial();
    ctx.portCount = station.portCount();
    ctx.limitPercent = s.perLimit;
    const std::vector<PortCurve> curves = PortCurves(results, s.perLimit);
    WriteTable(out, results, ctx);
    out << "\n";
    WriteSummary(out, curves, ctx);

    PlotContent plot;
    plot.title = "Receiver PER against level";
    plot.subtitle = PlotSubtitle(station, entries, s);
    plot.limitPercent = s.perLimit;
    plot.curves = curves;
    status = WriteOutputs(s, results, curves, ctx, plot, err);
    if (rc != 0) return kExitFailure;
    return status;
}

}  // namespace bench_tool
