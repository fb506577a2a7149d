#include "commands/sweep_records.h"

#include <sstream>

#include "DIzevIzi.h"
#include "bench.h"
#include "commands/commands.h"
#include "report/output_file.h"
#include "report/text_format.h"
#include "station/return_codes.h"

namespace bench_tool {

namespace {

std::string PlotSubtitle(const Station& station, const SweepEntry& first, const SweepOptions& s) {
    std::string text = ModelTypeName(station.modelType());
    if (!station.serial().empty()) text += " " + station.serial();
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

}  // namespace

int CheckOutputs(const SweepOptions& s, const char* command, std::ostream& err) {
    int status = kExitOk;
    for (const std::string& file : OutputFiles(s)) {
        std::string why = CheckWritable(file);
        if (why.empty()) continue;
        err << "dizevizi " << command << ": " << why << "\n";
        status = kExitUsage;
    }
    return status;
}

int PrepareStation(const Options& options, Station& station, std::ostream& err) {
    const SweepOptions& s = options.sweep;
    station.SetFrequencyMHz(s.freqMHz);
    if (s.offsets.empty()) return kExitOk;
    int rc =
        HXEXT_MpsSetDutPortPowerLevelOffset(s.offsets[0], s.offsets[1], s.offsets[2], s.offsets[3]);
    if (rc == 0) return kExitOk;
    ReportFailure(err, "HXEXT_MpsSetDutPortPowerLevelOffset", rc);
    return kExitFailure;
}

SweepTiming TimingOf(const Station& station, const SweepOptions& s) {
    SweepTiming timing;
    timing.kind = station.sweepKind();
    timing.latencyMs = station.latencyMs();
    timing.packetUs = s.airtimeUs > 0.0 ? std::vector<double>(32, s.airtimeUs) : station.PacketUs();
    return timing;
}

ReportContext ContextOf(const Options& options, const Station& station) {
    ReportContext ctx;
    ctx.model = options.station.model;
    ctx.modelType = station.modelType();
    ctx.modelName = ModelTypeName(station.modelType());
    ctx.serial = station.serial();
    ctx.portCount = station.portCount();
    ctx.limitPercent = options.sweep.perLimit;
    return ctx;
}

PlotContent PlotOf(const Station& station, const SweepEntry& first, const SweepOptions& s,
                   const std::vector<PortCurve>& curves) {
    PlotContent plot;
    plot.title = "Receiver PER against level";
    plot.subtitle = PlotSubtitle(station, first, s);
    plot.limitPercent = s.perLimit;
    plot.curves = curves;
    return plot;
}

int WriteRecords(const SweepOptions& s, const char* command, const std::vector<StepResult>& results,
                 const std::vector<PortCurve>& curves, const ReportContext& ctx,
                 const PlotContent& plot, std::ostream& out, std::ostream& err) {
    WriteTable(out, results, ctx);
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
    for (const std::string& why : failures) err << "dizevizi " << command << ": " << why << "\n";
    return failures.empty() ? kExitOk : kExitFailure;
}

}  // namespace bench_tool
