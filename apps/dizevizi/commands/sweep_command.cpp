#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "DIzevIzi.h"
#include "bench.h"
#include "commands/commands.h"
#include "plan/sweep_split.h"
#include "report/output_file.h"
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

// The output files the options name.
std::vector<std::string> OutputFiles(const SweepOptions& s) {
    std::vector<std::string> files;
    for (const std::string* f : {&s.csvFile, &s.jsonFile, &s.plotFile})
        if (!f->empty()) files.push_back(*f);
    return files;
}

// Writes every file asked for, each failure reported on its own.
int WriteOutputs(const SweepOptions& s, const std::vector<StepResult>& results,
                 const std::vector<PortCurve>& curves, const ReportContext& ctx,
                 const PlotContent& plot, std::ostream& err) {
    std::vector<std::string> failures;
    auto write = [&](const std::string& path, const std::string& text) {
        std::string why = WriteFile(path, text);
        if (!why.empty()) failures.push_back(why);
    };
    if (!s.csvFile.empty()) {
        std::ostringstream csv;
        WriteCsv(csv, results);
        write(s.csvFile, csv.str());
    }
    if (!s.jsonFile.empty()) {
        std::ostringstream json;
        WriteJson(json, results, curves, ctx);
        write(s.jsonFile, json.str());
    }
    if (!s.plotFile.empty()) write(s.plotFile, RenderPerPlot(plot));
    for (const std::string& why : failures) err << "dizevizi sweep: " << why << "\n";
    return failures.empty() ? kExitOk : kExitFailure;
}

}  // namespace

int RunSweep(const Options& options, std::ostream& out, std::ostream& err) {
    const SweepOptions& s = options.sweep;
    std::vector<SweepRequest> requests{s.single};
    if (!s.planFile.empty()) {
        std::string why = LoadPlanFile(s.planFile, requests);
        if (!why.empty()) return Usage(err, why);
    }

    bool unwritable = false;
    for (const std::string& file : OutputFiles(s)) {
        std::string why = CheckWritable(file);
        if (!why.empty()) unwritable = Usage(err, why) != 0;
    }
    if (unwritable) return kExitUsage;

    Station station;
    int status = OpenStation(options.station, requests.front().segment, station, err);
    if (status != kExitOk) return status;
    station.SetFrequencyMHz(s.freqMHz);

    for (size_t r = 0; r < requests.size(); ++r) {
        std::string why = CheckRequest(requests[r], station.portCount());
        if (why.empty()) continue;
        // A plan's entries are named by their place in the file.
        if (!s.planFile.empty())
            why = TextFormat("%s, entry %zu: %s", s.planFile.c_str(), r + 1, why.c_str());
        return Usage(err, why);
    }
    const std::vector<SweepEntry> entries = ExpandRequests(requests, station.portCount());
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
